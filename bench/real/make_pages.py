#!/usr/bin/python3
"""Writes web pages for the real-render quality set: invoices, statements, webmail, chat,
checkout and profile pages with names, e-mails, phones, amounts, card and account numbers,
and decoys that must stay sharp (dates, times, versions, percentages, ZIP codes, counts).

Each page carries a script that, once laid out, writes the box of every character of every
visual line of text, in device pixels, as JSON into an element with the id "truth".

Usage: make_pages.py FOLDER SEED
"""
import html
import json
import os
import random
import sys

FONTS = ["DejaVu Sans", "Noto Sans", "Liberation Sans", "Liberation Serif", "Open Sans", "Cantarell", "DejaVu Serif"]
FIRST = ["Olena", "Taras", "Iryna", "Marta", "Pavlo", "Anna", "Jan", "Katarzyna", "John", "Emily", "Dmytro", "Sofia"]
LAST = ["Kovalenko", "Shevchenko", "Bondar", "Nowak", "Kowalski", "Smith", "Miller", "Tkachenko", "Lysenko", "Wright"]
DOMAINS = ["gmail.com", "ukr.net", "wp.pl", "outlook.com", "example.org", "firma.com.ua", "i.ua", "studio.dev"]
SCRIPT = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "truth.js")).read()


def email(r):
    first, last = r.choice(FIRST).lower(), r.choice(LAST).lower()
    return r.choice([f"{first}.{last}", f"{first[0]}{last}", f"{last}{r.randint(1, 99)}", f"{first}_{last}"]) + "@" + r.choice(DOMAINS)


def phone(r):
    return r.choice([
        lambda: f"+380 {r.choice(['50', '67', '93'])} {r.randint(100, 999)} {r.randint(10, 99)} {r.randint(10, 99)}",
        lambda: f"+48 {r.randint(500, 799)} {r.randint(100, 999)} {r.randint(100, 999)}",
        lambda: f"+44 20 {r.randint(1000, 9999)} {r.randint(1000, 9999)}",
        lambda: f"({r.randint(200, 999)}) {r.randint(200, 999)}-{r.randint(1000, 9999)}",
        lambda: f"0{r.randint(50, 99)} {r.randint(100, 999)} {r.randint(10, 99)} {r.randint(10, 99)}",
    ])()


def amount(r):
    whole = r.choice([r.randint(2, 99), r.randint(100, 999), r.randint(1000, 99999)])
    grouped = f"{whole:,}".replace(",", r.choice([" ", "\u00a0"]))
    cents = f",{r.randint(0, 99):02d}" if r.random() < 0.6 else ""
    return r.choice([f"{grouped}{cents} грн", f"₴{grouped}{cents}", f"{grouped}{cents} ₴", f"${whole:,}.{r.randint(0, 99):02d}",
                     f"€{grouped}{cents}", f"{grouped}{cents} zł", f"{grouped}{cents} PLN", f"£{whole:,}.{r.randint(0, 99):02d}"])


def card(r):
    return " ".join(str(r.randint(1000, 9999)) for _ in range(4))


def account(r):
    return f"{r.randint(100, 999)}-{r.randint(100, 999)}-{r.randint(1000, 9999)}"


def decoy(r):
    return r.choice([
        lambda: f"{r.randint(1, 28):02d}.{r.randint(1, 12):02d}.20{r.randint(20, 26)}",
        lambda: f"{r.randint(0, 23):02d}:{r.randint(0, 59):02d}",
        lambda: f"v{r.randint(1, 9)}.{r.randint(0, 20)}.{r.randint(0, 9)}",
        lambda: f"{r.randint(1, 99)}%",
        lambda: f"{r.randint(10000, 99999)}",
        lambda: f"{r.randint(1, 999)}",
        lambda: f"#{r.randint(100, 9999)}",
    ])()


def person(r):
    return f"{r.choice(FIRST)} {r.choice(LAST)}"


def invoice(r):
    rows = "".join(f"<tr><td>{html.escape(r.choice(['Хостинг', 'Domain renewal', 'Консультація', 'Support plan', 'Licence']))}</td>"
                   f"<td>{decoy(r)}</td><td>{r.randint(1, 12)}</td><td class=n>{html.escape(amount(r))}</td></tr>" for _ in range(6))
    return (f"<h1>Invoice #{r.randint(1000, 9999)}</h1><p>Bill to: {person(r)}, {email(r)}, tel. {phone(r)}</p>"
            f"<p>Issued {decoy(r)} · due in {r.randint(7, 30)} days</p>"
            f"<table><tr><th>Item</th><th>Date</th><th>Qty</th><th>Amount</th></tr>{rows}</table>"
            f"<p>Total due: <b>{html.escape(amount(r))}</b>. Pay to account {account(r)}.</p>")


def statement(r):
    rows = "".join(f"<tr><td>{decoy(r)}</td><td>{html.escape(r.choice(['Card payment', 'Переказ', 'ATM', 'Salary', 'Refund']))} {person(r)}</td>"
                   f"<td class=n>{html.escape(amount(r))}</td><td>{r.randint(1, 99)}%</td></tr>" for _ in range(7))
    return (f"<h1>Statement</h1><p>{person(r)} · card {card(r)} · {email(r)}</p>"
            f"<table><tr><th>Date</th><th>Description</th><th>Amount</th><th>Share</th></tr>{rows}</table>"
            f"<p>Balance: {html.escape(amount(r))} on {decoy(r)}</p>")


def webmail(r):
    items = "".join(f"<div class=mail><b>{person(r)}</b> <span class=dim>{decoy(r)}</span><br>{email(r)}<br>"
                    f"<span class=dim>Re: order {r.randint(10000000, 99999999)} — {html.escape(amount(r))}</span></div>" for _ in range(6))
    return f"<h1>Inbox ({r.randint(2, 99)})</h1>{items}<p>Call me on {phone(r)} after {decoy(r)}.</p>"


def chat(r):
    lines = [f"Скинь номер картки: {card(r)}", f"Мій телефон {phone(r)}", f"Переказав {html.escape(amount(r))} о {decoy(r)}",
             f"Write to {email(r)} please", f"Version {decoy(r)} is out, {r.randint(2, 40)} comments", f"Account {account(r)}"]
    r.shuffle(lines)
    return "<h1>Chat</h1>" + "".join(f"<div class=bubble>{line}</div>" for line in lines)


def checkout(r):
    return (f"<h1>Checkout</h1><p>Name: {person(r)}</p><p>E-mail: {email(r)}</p><p>Phone: {phone(r)}</p>"
            f"<p>Card: {card(r)} · exp {r.randint(1, 12):02d}/{r.randint(26, 31)}</p><p>ZIP {r.randint(10000, 99999)}</p>"
            f"<p>Subtotal {html.escape(amount(r))} · discount {r.randint(5, 30)}% · total {html.escape(amount(r))}</p>")


def profile(r):
    return (f"<h1>{person(r)}</h1><p>{email(r)} · {phone(r)}</p><p>Joined {decoy(r)} · {r.randint(2, 900)} posts · {r.randint(2, 99)}% complete</p>"
            f"<p>Reference {r.randint(100000, 9999999)} · backup phone {phone(r)}</p><p>Last payment {html.escape(amount(r))}</p>")


def ticket(r):
    """A support ticket in Ukrainian: the values sit in running Cyrillic text."""
    lines = [f"Доброго дня! Пишіть на {email(r)} або телефонуйте {phone(r)}.",
             f"Замовлення №{r.randint(10000, 99999)} від {decoy(r)} оплачено: {html.escape(amount(r))}.",
             f"Повернення коштів на картку {card(r)} займе {r.randint(2, 14)} днів.",
             f"Менеджер {person(r)}, пошта {email(r)}, версія застосунку {decoy(r)}.",
             f"Рахунок {account(r)}, залишок {html.escape(amount(r))}, знижка {r.randint(5, 30)}%."]
    r.shuffle(lines)
    return f"<h1>Звернення #{r.randint(1000, 9999)}</h1>" + "".join(f"<p>{line}</p>" for line in lines)


def order(r):
    """An order confirmation in Russian, the same values in running text."""
    lines = [f"Напишите нам на {email(r)} или позвоните {phone(r)} после {decoy(r)}.",
             f"Сумма заказа {html.escape(amount(r))}, доставка {html.escape(amount(r))}.",
             f"Оплата картой {card(r)} прошла {decoy(r)}.",
             f"Получатель {person(r)}, телефон {phone(r)}, индекс {r.randint(10000, 99999)}.",
             f"Вопросы по счёту {account(r)} — на почту {email(r)}."]
    r.shuffle(lines)
    return f"<h1>Заказ {r.randint(100000, 999999)}</h1>" + "".join(f"<p>{line}</p>" for line in lines)


KINDS = {"invoice": invoice, "statement": statement, "webmail": webmail, "chat": chat, "checkout": checkout, "profile": profile}
# Pages in running Cyrillic text, drawn after the others from a stream of their own so that
# adding them left every other page of a seed as it was.
CYRILLIC_KINDS = {"ticket": ticket, "order": order}


def page(r, kind, font, size, dark):
    content = {**KINDS, **CYRILLIC_KINDS}[kind](r)
    colours = ("#1e1f22", "#e6e6e6", "#9a9aa0", "#2b2d31") if dark else ("#ffffff", "#202124", "#6b6f76", "#f1f3f4")
    style = (f"body{{margin:24px;background:{colours[0]};color:{colours[1]};font-family:'{font}';font-size:{size}px}}"
             f"h1{{font-size:{size + 8}px}} .dim{{color:{colours[2]}}} table{{border-collapse:collapse}}"
             f"td,th{{padding:4px 14px;text-align:left}} .n{{text-align:right}} .mail{{padding:8px 0}}"
             f".bubble{{background:{colours[3]};border-radius:12px;padding:6px 12px;margin:6px 0;display:inline-block;clear:both;float:left}}")
    return (f"<!doctype html><html><head><meta charset=utf-8><style>{style}</style></head><body>{content}"
            f"<pre id=truth style='display:none'></pre><script>{SCRIPT}</script></body></html>")


def write_screens(folder, listing, screens):
    """Writes each screen's file into `folder`, and `listing` with its fields, one screen a line.

    `screens`: (file name, content, fields) for each screen."""
    os.makedirs(folder, exist_ok=True)
    rows = []
    for file_name, content, fields in screens:
        with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
            out.write(content)
        rows.append("\t".join(fields))
    with open(os.path.join(folder, listing), "w", encoding="utf-8") as out:
        out.write("\n".join(rows) + "\n")


def main():
    folder, seed = sys.argv[1], int(sys.argv[2])
    screens = []
    latin = random.Random(seed)
    cyrillic = random.Random(f"{seed}-cyrillic")
    for index, kind in enumerate(list(KINDS) * 2 + list(CYRILLIC_KINDS) * 2):
        r = latin if kind in KINDS else cyrillic
        dark = index % 2 == 1
        scale = 1 if (index // 2) % 2 == 0 else 2
        font = r.choice(FONTS)
        size = r.choice([12, 13, 14, 15, 16])
        theme = "dark" if dark else "light"
        name = f"r{seed}-{index:02d}-{kind}-{theme}-{scale}x"
        screens.append((name + ".html", page(r, kind, font, size, dark), [name, kind, theme, f"{scale}x", font, "-", str(1280 * scale), str(800 * scale)]))
    write_screens(folder, "pages.tsv", screens)


if __name__ == "__main__":
    main()
