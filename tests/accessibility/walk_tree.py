#!/usr/bin/python3
"""What a screen reader finds in the editor and the settings window, in Ukrainian (the first
language) and in English: every control named in the language in force, with the role that
says what it does. Run by walk-tree.sh inside a private session bus on a private X server."""

import os
import struct
import subprocess
import sys
import time
import zlib

import pyatspi

TAVELIN, WORK = sys.argv[1], sys.argv[2]

EXPECTED = {
    "uk": {
        "settings": "Налаштування Tavelin",
        "tools": ("Інструменти", ["Стрілка", "Рамка", "Текст", "Маркер", "Розмиття"]),
        "colours": ("Колір", ["Червоний", "Помаранчевий", "Жовтий", "Зелений", "Синій", "Чорний"]),
        "canvas": "Зображення",
        "buttons": ["Авто-розмиття", "Скасувати (Ctrl+Z)", "Посилання", "Копіювати", "Зберегти"],
        "fields": {"text": "Сервер посилань:", "password text": "Ключ доступу:"},
        "language": ("Мова інтерфейсу:", "Українська"),
        "recorders": {"Знімок області:": "Ctrl+Shift+2", "Знімок екрана:": "Ctrl+Shift+1"},
    },
    "en": {
        "settings": "Tavelin Settings",
        "tools": ("Tools", ["Arrow", "Box", "Text", "Highlight", "Blur"]),
        "colours": ("Color", ["Red", "Orange", "Yellow", "Green", "Blue", "Black"]),
        "canvas": "Image",
        "buttons": ["Auto blur", "Undo (Ctrl+Z)", "Link", "Copy", "Save"],
        "fields": {"text": "Link server:", "password text": "Access key:"},
        "language": ("Language:", "English"),
        "recorders": {"Capture area:": "Ctrl+Shift+2", "Capture screen:": "Ctrl+Shift+1"},
    },
}

failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED:", what, flush=True)


# Generous: each wait ends once its condition holds, and a loaded machine (a desktop session
# starting beside us) can take seconds to start the program.
def wait_for(condition, seconds=30.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    return None


def write_png(path, width=320, height=200):
    rows = b"".join(b"\x00" + b"\xff\xff\xff" * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def tree(node):
    """Every node under `node`, itself first."""
    nodes = [node]
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            nodes.extend(tree(child))
    return nodes


def has(node, state):
    return node.getState().contains(state)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def frame(app, name):
    """The window called `name`; the notice that the desktop has no tray is one too, an alert."""
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == name and window.getRoleName() == "frame":
            return window
    return None


def check_group(nodes, title, names, where):
    groups = [n for n in nodes if n.name == title and n.getRoleName() != "radio button"]
    check(len(groups) == 1, f"{where}: one group named {title!r}, found {len(groups)}")
    if not groups:
        return []
    radios = [n for n in tree(groups[0]) if n.getRoleName() == "radio button"]
    check([r.name for r in radios] == names, f"{where}: {title!r} holds radio buttons {names}, found "
          f"{[(r.name, r.getRoleName()) for r in tree(groups[0])[1:]]}")
    checked = [r.name for r in radios if has(r, pyatspi.STATE_CHECKED)]
    check(checked == names[:1], f"{where}: only {names[0]!r} checked at start, found {checked}")
    return radios


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    actions.doAction(names.index("press") if "press" in names else 0)


def check_editor(editor, expected, where):
    nodes = tree(editor)
    _, tool_names = expected["tools"]
    check_group(nodes, *expected["tools"], where)
    colours = check_group(nodes, *expected["colours"], where)
    if len(colours) == 6:
        press(colours[4])
        moved = wait_for(lambda: has(colours[4], pyatspi.STATE_CHECKED) and not has(colours[0], pyatspi.STATE_CHECKED),
                         5)
        check(bool(moved), f"{where}: pressing {colours[4].name!r} selects it in place of {colours[0].name!r}")
    canvas = [n for n in nodes if n.name == expected["canvas"]]
    check(len(canvas) == 1 and has(canvas[0], pyatspi.STATE_FOCUSABLE),
          f"{where}: a focusable canvas named {expected['canvas']!r}")
    buttons = [n.name for n in nodes if n.getRoleName() == "push button"]
    check(buttons == expected["buttons"], f"{where}: push buttons {expected['buttons']}, found {buttons}")
    check_everything_named(nodes, where)


def labels(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def check_settings(settings, expected, where):
    nodes = tree(settings)
    # Qt names a combo box on Linux by its value; its label comes through the relation.
    fields = dict(expected["fields"])
    label, value = expected["language"]
    fields["combo box"] = value
    for role, name in fields.items():
        found = [n for n in nodes if n.getRoleName() == role]
        check(len(found) == 1 and found[0].name == name, f"{where}: the {role} is named {name!r}, found "
              f"{[f.name for f in found]}")
        if len(found) == 1:
            label = expected["fields"].get(role, expected["language"][0])
            check(labels(found[0]) == [label], f"{where}: the {role} is labelled by {label!r}, found "
                  f"{labels(found[0])}")
    for name, shortcut in expected["recorders"].items():
        recorders = [n for n in nodes if n.getRoleName() == "push button" and n.name == name]
        check(len(recorders) == 1 and recorders[0].description == shortcut,
              f"{where}: a recorder named {name!r} that holds {shortcut!r}, found "
              f"{[(r.name, r.description) for r in recorders]}")
    check_everything_named(nodes, where)


def check_everything_named(nodes, where):
    nameless = [n.getRoleName() for n in nodes if has(n, pyatspi.STATE_FOCUSABLE) and not n.name.strip()]
    check(not nameless, f"{where}: every control that takes the focus has a name; nameless: {nameless}")


def run(lang):
    config = os.path.join(WORK, "home", ".config", "Tavelin")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tavelin.conf"), "w") as settings:
        settings.write(f"[General]\nlanguage={lang}\n")
    image = os.path.join(WORK, "shot.png")
    write_png(image)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    log_path = os.path.join(WORK, f"tavelin-{lang}.log")
    log = open(log_path, "w")
    program = subprocess.Popen([TAVELIN, "--open", image, "--settings"], env=environment,
                               stdout=log, stderr=subprocess.STDOUT)
    expected = EXPECTED[lang]
    try:
        app = wait_for(lambda: application(program.pid))
        check(app is not None, f"{lang}: the program is on the accessibility bus")
        if app is None:
            print(f"the program {'ended with ' + str(program.poll()) if program.poll() is not None else 'still runs'};"
                  f" its output:\n{open(log_path).read()}", flush=True)
            return
        editor = wait_for(lambda: frame(app, "Tavelin"))
        settings = wait_for(lambda: frame(app, expected["settings"]))
        check(editor is not None, f"{lang}: the editor window is there")
        check(settings is not None, f"{lang}: the settings window {expected['settings']!r} is there")
        if editor is not None:
            check_editor(editor, expected, f"{lang} editor")
        if settings is not None:
            check_settings(settings, expected, f"{lang} settings")
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


# On a desktop the accessibility bus and its registry run before any program starts; here they
# start on demand. Bring them up first: a program that asks for the bus while it is still
# starting (slow on a loaded machine) can give up on accessibility for its whole life.
check(wait_for(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0), "the accessibility registry is up")
for language in ("uk", "en"):
    run(language)
print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
