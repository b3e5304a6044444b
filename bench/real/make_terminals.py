#!/usr/bin/python3
"""Writes terminal sessions for the real-render quality set: git log, an environment dump, a
payment server's log, a psql table and a CSV, with the same items and decoys as the pages, each
for xterm and for urxvt.

Usage: make_terminals.py FOLDER SEED   (writes NAME.txt and terminals.tsv)
"""
import random
import sys

from make_pages import FIRST, account, amount, card, decoy, email, person, phone, write_screens

COLUMNS = 110
ROWS = 34
FONTS = ["DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"]
URXVT_FONTS = ["Noto Mono", "Nimbus Mono PS", "DejaVu Sans Mono", "Liberation Mono"]


def git_log(r):
    rows = ["$ git log --oneline -12"]
    for _ in range(12):
        rows.append(f"{r.getrandbits(28):07x} " + r.choice([
            f"Fix rounding of {amount(r)} refunds", f"Bump version to {decoy(r)}", f"Add contact {email(r)} to notifications",
            f"Виправлено формат телефону {phone(r)}", f"Update tests for {decoy(r)}", f"Merge pull request #{r.randint(10, 999)}"]))
    return rows


def env_dump(r):
    rows = ["$ env | sort"]
    rows += [f"ADMIN_EMAIL={email(r)}", f"BILLING_ACCOUNT={account(r)}", f"HOME=/home/{r.choice(FIRST).lower()}",
             f"LANG=uk_UA.UTF-8", f"PATH=/usr/local/bin:/usr/bin:/bin", f"SMS_SENDER={phone(r)}", f"SHLVL={r.randint(1, 4)}",
             f"TZ=Europe/Kyiv", f"APP_VERSION={decoy(r)}", f"SUPPORT={email(r)}", f"PORT={r.randint(1000, 9999)}"]
    return rows


def server_log(r):
    rows = ["$ tail -n 14 /var/log/payments.log"]
    for _ in range(14):
        rows.append(f"Mar {r.randint(1, 28):2d} {r.randint(0, 23):02d}:{r.randint(0, 59):02d}:{r.randint(0, 59):02d} pay-01 payment[{r.randint(1000, 9999)}]: "
                    + r.choice([f"accepted {amount(r)} from {email(r)}", f"refund {amount(r)} ref {account(r)}", f"card {card(r)} declined",
                                f"SMS sent to {phone(r)}", f"retry {r.randint(1, 9)} of 5 after {r.randint(2, 90)}s"]))
    return rows


def psql(r):
    rows = ['$ psql -c "select id, email, phone, balance from clients limit 8"',
            " id  | email                          | phone              | balance",
            "-----+--------------------------------+--------------------+--------------"]
    for _ in range(8):
        rows.append(f" {r.randint(1, 999):<3} | {email(r):<30} | {phone(r):<18} | {amount(r)}")
    rows.append("(8 rows)")
    return rows


def csv(r):
    rows = ["$ head -12 customers.csv", "id,name,email,phone,amount,updated"]
    for _ in range(11):
        rows.append(f"{r.randint(1, 999)},{person(r)},{email(r)},{phone(r)},{amount(r)},{decoy(r)}")
    return rows


KINDS = {"git-log": git_log, "env": env_dump, "server-log": server_log, "psql": psql, "csv": csv}


def sessions(r, program, prefix, fonts, scales):
    """The screens of one terminal: each kind once dark and once light, the fonts and scales in turn."""
    screens = []
    for index, kind in enumerate(list(KINDS) * 2):
        theme = "dark" if index % 2 == 0 else "light"
        font = fonts[index % len(fonts)]
        scale = scales[(index // 2) % len(scales)]
        size = r.choice([10, 11, 12, 13])
        name = f"{prefix}-{index:02d}-{kind}-{theme}-{scale}"
        rows = [row[:COLUMNS] for row in KINDS[kind](r)][:ROWS]
        screens.append((name + ".txt", "\n".join(rows) + "\n", [program, name, kind, theme, scale, font, str(size)]))
    return screens


def main():
    folder, seed = sys.argv[1], int(sys.argv[2])
    # urxvt's sessions come from a stream of their own, so that adding them left xterm's as they were.
    screens = (sessions(random.Random(seed), "xterm", f"t{seed}", FONTS, ["1x"])
               + sessions(random.Random(f"{seed}-urxvt"), "urxvt", f"u{seed}", URXVT_FONTS, ["1x", "2x"]))
    write_screens(folder, "terminals.tsv", screens)


if __name__ == "__main__":
    main()
