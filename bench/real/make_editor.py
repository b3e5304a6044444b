#!/usr/bin/python3
"""Writes the documents the real-render quality set shows in a GTK text editor: meeting notes,
a service's settings and a letter to a client, with the same items and decoys as the pages, in
a monospace font, each once light and once dark, once at 1× and once at 2×.

Usage: make_editor.py FOLDER SEED   (writes NAME.txt and editor.tsv)
"""
import random
import sys

from make_pages import FIRST, account, amount, card, decoy, email, person, phone, write_screens

# Monospace faces, so that a document with its items blanked is laid out as the document itself.
FONTS = ["DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Nimbus Mono PS"]
SCHEMES = {"dark": ["oblivion", "cobalt", "solarized-dark"], "light": ["classic", "tango", "solarized-light", "kate"]}


def notes(r):
    return [f"Meeting notes {decoy(r)}", "=" * 30, f"Attendees: {person(r)}, {person(r)}, {person(r)}", "",
            f"- {person(r)} sends the draft to {email(r)} by {decoy(r)}",
            f"- Client phone: {phone(r)} (ask for {r.choice(FIRST)})",
            f"- Budget approved: {amount(r)}, next review in {r.randint(2, 12)} weeks",
            f"- Передзвонити {person(r)}: {phone(r)}", f"- Оплата на рахунок {account(r)}, сума {amount(r)}",
            f"- Version {decoy(r)} ships with {r.randint(2, 40)} fixes", "", "TODO",
            f"  [ ] card on file {card(r)} expires {r.randint(1, 12):02d}/{r.randint(26, 31)}", f"  [ ] reply to {email(r)}"]


def settings(r):
    return [f"# billing service settings, updated {decoy(r)}", "[smtp]", f"from = {email(r)}", f"reply_to = {email(r)}",
            f"port = {r.randint(1000, 9999)}", "", "[sms]", f"sender = {phone(r)}", f"retries = {r.randint(1, 9)}", "",
            "[billing]", f"account = {account(r)}", f"limit = {amount(r)}", f"card = {card(r)}",
            f"timeout = {r.randint(2, 90)}s", f"version = {decoy(r)}"]


def letter(r):
    return [f"Dear {r.choice(FIRST)},", "", f"thank you for your order #{r.randint(10000, 99999)} of {decoy(r)}. The total of {amount(r)}",
            f"was charged to the card {card(r)}. Delivery: {amount(r)}, {r.randint(2, 14)} days.", "",
            f"If anything is wrong, write to {email(r)} or call {phone(r)}",
            f"between {decoy(r)} and {decoy(r)}. Your account number is {account(r)}.", "",
            f"Шановний клієнте, ваш платіж {amount(r)} зараховано {decoy(r)}.", f"Питання: {email(r)}, тел. {phone(r)}.", "",
            "Best regards,", person(r), email(r)]


KINDS = {"notes": notes, "settings": settings, "letter": letter}


def main():
    folder, seed = sys.argv[1], int(sys.argv[2])
    r = random.Random(f"{seed}-editor")
    screens = []
    for index, kind in enumerate(list(KINDS) * 2):
        theme = "dark" if index % 2 == 0 else "light"
        scale = "2x" if (index % 3 + index // 3) % 2 else "1x"
        font, size, scheme = r.choice(FONTS), r.choice([10, 11, 12, 13]), r.choice(SCHEMES[theme])
        name = f"e{seed}-{index:02d}-{kind}-{theme}-{scale}"
        screens.append((name + ".txt", "\n".join(KINDS[kind](r)) + "\n", [name, kind, theme, scale, font, str(size), scheme]))
    write_screens(folder, "editor.tsv", screens)


if __name__ == "__main__":
    main()
