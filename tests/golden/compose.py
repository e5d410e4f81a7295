#!/usr/bin/env python3
"""Writes the golden screens of tests/golden from the screen rules alone.

Each golden file is what the user must see at one moment of a run: 25 rows of
glyphs, 25 rows of colour letters with their legend, the cells whose content
varies (an animation, a date) and the cursor. The rules are written out here
a second time, apart from the program (a text screen with its fit check, line
breaks, tabs and print zones; the box, the centred text, the backdrop, the
menus, the action frame; the colour schemes), so that a fault in the
program's drawing code cannot hide in its own expectation.

    tests/golden/compose.py [NAME...]    rewrite the golden files (all by default)

Review a change of a golden file against the rules, never against the program.
"""
import math
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROWS, COLS = 25, 80

# The eight colour schemes, roles 1 to 10.
SCHEMES = {
    1: [0, 7, 15, 7, 14, 0, 0, 15, 1, 1],
    2: [1, 9, 12, 3, 14, 0, 15, 0, 7, 0],
    3: [3, 15, 13, 1, 14, 0, 15, 0, 7, 0],
    4: [12, 10, 15, 10, 14, 0, 15, 15, 1, 0],
    5: [13, 13, 9, 10, 14, 0, 15, 0, 11, 0],
    6: [6, 7, 13, 9, 14, 0, 15, 0, 3, 0],
    7: [7, 9, 14, 5, 14, 0, 14, 14, 4, 1],
    8: [10, 12, 11, 3, 14, 0, 15, 4, 15, 15],
}


class Screen:
    """The 80 x 25 text screen and its writing rules."""

    def __init__(self):
        self.cells = [[[" ", 7, 0] for _ in range(COLS)] for _ in range(ROWS)]
        self.row, self.col = 1, 1
        self.fg, self.bg = 7, 0
        self.top, self.bottom = 1, 24
        self.visible = False
        self.variable = []  # (row, col, length, what)

    def colours(self, fg, bg=None):
        self.fg = fg
        if bg is not None:
            self.bg = bg - 8 if bg >= 8 else bg

    def move(self, row=None, col=None):
        if row is not None:
            assert self.top <= row <= self.bottom or row == 25, row
            self.row = row
        if col is not None:
            assert 1 <= col <= 80
            self.col = col

    def scroll(self):
        for r in range(self.top, self.bottom):
            self.cells[r - 1] = self.cells[r]
        self.cells[self.bottom - 1] = [[" ", self.fg, self.bg] for _ in range(COLS)]

    def newline(self):
        self.col = 1
        if self.row == self.bottom:
            self.scroll()
        elif self.row == 25 and self.bottom < 25:
            self.row = self.bottom
            self.scroll()
        else:
            self.row += 1

    def put(self, ch):
        if ch in "\r\n":
            self.newline()
            return
        if self.col == 81:
            self.newline()
        self.cells[self.row - 1][self.col - 1] = [ch, self.fg, self.bg]
        self.col += 1

    def write(self, text):
        if len(text) > 80 - self.col + 1 and self.col != 1:
            self.newline()
        for ch in text:
            self.put(ch)

    def write_at(self, row, col, text):
        self.move(row, col)
        self.write(text)

    def write_line(self, text):
        """write, then the line ended, as a PRINT without a semicolon."""
        self.write(text)
        self.newline()

    def write_line_at(self, row, col, text):
        """write_at, then the line ended."""
        self.write_at(row, col, text)
        self.newline()

    def put_text(self, text):
        """Each character put where the cursor is, with no fit check."""
        for ch in text:
            self.put(ch)

    def tab(self, col):
        target = (col - 1) % 80 + 1
        if self.col > target:
            self.newline()
        while self.col < target:
            self.put(" ")

    def next_zone(self):
        n = 14 - (self.col - 1) % 14
        if 80 - self.col + 1 >= n + 14:
            for _ in range(n):
                self.put(" ")
        else:
            self.newline()

    def clear(self):
        for r in range(self.top, self.bottom + 1):
            self.cells[r - 1] = [[" ", self.fg, self.bg] for _ in range(COLS)]
        self.row, self.col = self.top, 1

    def window(self, top, bottom):
        self.top, self.bottom = top, bottom
        self.row, self.col = top, 1

    def vary(self, row, col, length, what):
        self.variable.append((row, col, length, what))


def centred_column(text):
    # 41 - length / 2, halves to the even neighbour.
    return int(round(41 - len(text) / 2))


class Widgets:
    def __init__(self, screen, scheme=6):
        self.s = screen
        self.roles = SCHEMES[scheme]

    def role(self, k):
        return self.roles[k - 1]

    def box(self, top, left, bottom, right):
        w = right - left + 1
        self.s.write_at(top, left, "╔" + "═" * (w - 2) + "╗")
        for r in range(top + 1, bottom):
            self.s.write_at(r, left, "║" + " " * (w - 2) + "║")
        self.s.write_at(bottom, left, "╚" + "═" * (w - 2) + "╝")

    def centred(self, row, text):
        self.s.write_at(row, centred_column(text), text)

    def backdrop(self, fore, back):
        s = self.s
        s.window(2, 24)
        s.colours(fore, back)
        s.clear()
        s.move(6, 1)
        for i in range(1, 16):
            s.colours(i)
            s.next_zone()
            s.write_line("╬" * 50)
        s.move(18, 33)
        s.colours(15)
        s.write_line("TRESOVIA V. 1.0")
        s.window(1, 25)

    def status(self, text):
        s = self.s
        s.colours(self.role(5), self.role(4))
        s.write_at(25, 1, " " * 80)
        self.centred(25, text)

    def menu(self, items, horizontal, highlighted=1, visited=()):
        """A menu as it waits for its first key; `items` are (label, row, col,
        help). `visited` items were highlighted before and show in role 1."""
        s = self.s
        if horizontal:
            s.colours(self.role(5), self.role(4))
            s.write_at(1, 1, " " * 80)
        else:
            self.backdrop(self.role(2), self.role(1))
            label1, r1, c1, _ = items[0]
            labeln, rn, cn, _ = items[-1]
            n = len(items)
            s.colours(self.role(5), self.role(6))
            self.box(r1 - 1, c1 - 1, r1 + n, c1 + len(label1) + 1)
            s.colours(self.role(9), 0)
            for r in range(r1, r1 + n + 1):
                s.write_at(r, c1 + len(label1) + 2, "▓▓")
            s.write_at(rn + 2, cn + 2, "▓" * (len(labeln) + 2))
        s.colours(self.role(5), self.role(4))
        for label, row, col, _ in items:
            s.write_at(row, col, label)
        for k in visited:
            s.colours(self.role(1), self.role(4))
            label, row, col, _ = items[k - 1]
            s.write_at(row, col, label)
        label, row, col, help_text = items[highlighted - 1]
        s.colours(self.role(8), self.role(9))
        s.write_at(row, col, label)
        self.status(help_text)

    def unhighlight(self, items, k):
        self.s.colours(self.role(1), self.role(4))
        label, row, col, _ = items[k - 1]
        self.s.write_at(row, col, label)

    def action_frame(self):
        s = self.s
        s.clear()
        self.backdrop(self.role(2), self.role(1))
        self.box(6, 15, 20, 65)
        self.box(7, 17, 19, 63)
        s.colours(11)

    def wait_banner(self):
        self.s.colours(11, 9)
        # The banner grows on row 1 from column 4 to column 29 while it waits;
        # each of its steps breaks the line, leaving the cursor at (2, 1).
        self.s.vary(1, 4, 26, "the wait banner")
        self.s.move(2, 1)


# ---------------------------------------------------------------------------
# The number forms.

from decimal import Decimal, ROUND_HALF_UP


def expansion(value):
    """The value's decimal expansion to 18 significant digits."""
    return Decimal(f"{abs(value):.17e}")


def plain(value):
    """The plain form: the sign position, the digits, one blank (fixed form)."""
    if value == 0:
        return " 0 "
    sign = "-" if value < 0 else " "
    d = expansion(value)
    digits = d.quantize(Decimal(1).scaleb(d.adjusted() - 15), rounding=ROUND_HALF_UP).normalize()
    n = len(digits.as_tuple().digits)
    e = digits.as_tuple().exponent
    if abs(e) > 16 or n + e > 16:
        ds = "".join(map(str, digits.as_tuple().digits))
        x = e + n - 1
        return (sign + ds[0] + ("." + ds[1:] if n > 1 else "") + "D" + ("-" if x < 0 else "+")
                + f"{abs(x):02d}" + " ")
    text = format(digits, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text.startswith("0."):
        text = text[1:]
    assert len(text.replace(".", "")) <= 16, value
    return sign + text + " "


def masked(mask, value):
    """The masked form: the field right-aligned, "%" and the whole number when
    it is 1 to 4 positions too wide, then the mask's literal text."""
    field = mask.rstrip(" ")
    literal = mask[len(field):]
    whole, _, decimals = field.partition(".")
    i, f = len(whole), len(decimals)
    rounded = expansion(value).quantize(Decimal(1).scaleb(-f), rounding=ROUND_HALF_UP)
    int_digits = str(int(rounded))
    k = 0 if int_digits == "0" else len(int_digits)
    sgn = 1 if value < 0 else 0
    frac = format(rounded, "f").partition(".")[2] if f else ""
    tail = ("." + frac) if "." in field else ""
    if k + sgn <= i:
        free = i - (k + sgn)
        if k == 0 and free >= 1:
            text = " " * (free - 1) + ("-" if sgn else "") + "0"
        else:
            text = " " * free + ("-" if sgn else "") + (int_digits if k else "")
        return text + tail + literal
    assert k + sgn - i <= 4, value
    return "%" + ("-" if sgn else "") + int_digits + tail + literal


def round_to_cent(x):
    return math.floor((x + 0.005000000819563866) * 100) / 100


# ---------------------------------------------------------------------------
# The menus.

BAR = [
    (" SORTIE ", 3, 2, "SORTIE du logiciel"),
    ("EMPRUNT ", 1, 9, "EMPRUNT BANCAIRE"),
    ("GESTION ", 1, 18, "TRESOVIA"),
    ("IMPRIME ", 1, 27, "Choix imprimante"),
    ("COULEURS", 1, 36, "Choix couleurs"),
]


def pull_down_items(col, entries):
    """A pull-down's items (label, row, col, help) from (label, help) pairs,
    one a row from row 3 down, all at column `col`."""
    return [(label, row, col, help_text) for row, (label, help_text) in enumerate(entries, start=3)]


EXIT_MENU = pull_down_items(2, [
    ("  SORTIE  ", "SORTIE TRESOVIA "),
    (" A PROPOS ", "A VOIR"),
])
LOAN_MENU = pull_down_items(9, [
    (" SAISIE ENTETE  ", "saisie "),
    (" SAUVER ENTETE  ", "sauvegarde"),
    (" OUVRIR ENTETE  ", "ouvrir "),
    (" SAISIE emprunt ", "saisie emprunt"),
    (" SAUVE EMPRUNT  ", "sauvegarde des données"),
    (" COMPARAISON    ", "tableau de comparaison à d'autres taux et montants"),
    (" AMORTISSEMENT  ", "tableau des amortissements emprunt"),
])
BANK_MENU = pull_down_items(18, [
    ("SAISIE    N° compte   ", "saisie N° compte (5)   "),
    ("SAUVER    N° compte   ", "sauvegarde N°          "),
    ("SAISIE   ECRITURE     ", "saisies opérations     "),
    ("TABLEAU MENSUEL       ", "tableau des opérations "),
    ("CLOTURE MOIS          ", "clôture du mois        "),
    ("======================", "...................... "),
    ("CLOTURE GENERALE>2mois", "clôture op générales   "),
    ("======================", "...................... "),
    ("IMMOBILISATION INVES. ", "calcul d'amortissement immobilisation/ tableau"),
])
PRINT_MENU = pull_down_items(27, [
    ("==================", "........................"),
    (" IMPRIME entête   ", "impression entête"),
    (" IMPRIME emprunt  ", "impression emprunt"),
    (" IMPRIME gestion  ", "impression comptes"),
    (" SORTIE           ", "sortie du logiciel"),
])
COLOUR_MENU = pull_down_items(36, [
    (label, "couleur du fond d'écran")
    for label in ["===========", "FOND BLEU  ", "FOND CYAN  ", "FOND ROUGE ", "FOND MAUVE ",
                  "FOND MARRON", "FOND GRIS  ", "FOND VERT  "]
])
PULL_DOWNS = {1: EXIT_MENU, 2: LOAN_MENU, 3: BANK_MENU, 4: PRINT_MENU, 5: COLOUR_MENU}

LETTERHEAD_LABELS = [
    (16, 3, "nom:"), (17, 2, "adresse:"), (18, 4, "codeP:"), (19, 5, "ville:"),
    (20, 6, "tel:"), (21, 7, "fax:"), (22, 9, "N°r:"), (23, 10, "pub:"),
]


# ---------------------------------------------------------------------------
# The screens.

def title_screen(w):
    s = w.s
    s.window(1, 25)
    s.colours(2)
    s.clear()
    s.colours(8)
    for row in range(5, 20):
        w.centred(row, "█" * 60)
    s.colours(12)
    w.centred(8, "PROGRAMME De GESTION /IMMOBILISATION/ EMPRUNT")
    banner = [
        "▀▀█▀▀  █▀▀▀█  █▀▀▀   █▀▀▀▀   █▀▀▀█  █   █  ▀  █▀▀▀█",
        "  █    █▀▀█▀  █▀     ▀▀▀▀▀█  █   █  ▀▄ ▄▀  █  █▀▀▀█",
        "  █    █  ▀▄  █▄▄▄▄  ▄▄▄▄▄█  █▄▄▄█   ▀▄▀   █  █   █",
    ]
    for row, colour, line in zip((11, 12, 13), (2, 13, 11), banner):
        s.colours(colour)
        w.centred(row, line)
    w.centred(16, "░" * 40)
    s.colours(12)
    w.centred(17, "▒" * 50)
    s.colours(14)
    w.centred(18, "▓" * 60)
    s.colours(4)
    w.centred(24, "appuyez sur une touche")
    s.colours(13)
    w.box(5, 8, 19, 11)
    w.box(5, 70, 19, 73)
    w.box(3, 11, 4, 70)
    w.box(20, 11, 21, 70)


def main_screen(w, header=None, item=1, visited=()):
    s = w.s
    header = header or [""] * 8
    s.window(1, 25)
    w.backdrop(w.role(2), w.role(1))
    s.colours(w.role(9), w.role(6))
    w.box(9, 25, 13, 56)
    s.colours(2)
    w.centred(10, "TRESOVIA:  V.1.01")
    s.colours(5)
    w.centred(11, "Utilisez les flèches")
    s.colours(w.role(9), w.role(6))
    w.box(15, 3, 24, 40)
    for (row, fg, label), value in zip(LETTERHEAD_LABELS, header):
        s.move(row, 5)
        s.colours(fg)
        s.write(label)
        s.write_line(value)
    w.menu(BAR, True, item, visited)


def pull_down(w, number):
    """The main screen, the bar item chosen with Enter, its pull-down open."""
    # The right arrow walks the bar from item 1: each item passed keeps role 1.
    main_screen(w, item=number, visited=range(1, number))
    w.unhighlight(BAR, number)
    w.menu(PULL_DOWNS[number], False)


def choose(w, number, item):
    """Pull-down `number`, item `item` chosen with Enter, as the action starts."""
    pull_down(w, number)
    menu = PULL_DOWNS[number]
    for k in range(2, item + 1):
        w.unhighlight(menu, k - 1)
        label, row, col, help_text = menu[k - 1]
        w.s.colours(w.role(8), w.role(9))
        w.s.write_at(row, col, label)
        w.status(help_text)
    w.unhighlight(menu, item)


def action(number, item):
    """A screen of the action of item `item` of pull-down `number`: the item
    chosen, the action frame drawn, then what the action draws in it."""
    def frame(draw):
        def screen(w):
            choose(w, number, item)
            w.action_frame()
            draw(w)
        screen.__doc__ = draw.__doc__
        return screen
    return frame


@action(1, 2)
def about_box(w):
    s = w.s
    s.colours(w.role(9), w.role(6))
    w.box(11, 20, 15, 60)
    s.move(12, 27)
    s.colours(14)
    s.write_line("TRESOVIA V. 1.0")
    w.wait_banner()


def input_prompt(w, row, col, prompt, question=True):
    """A line-input question waiting for its first key: the prompt, "? " when
    asked with the question mark, the visible cursor after it."""
    s = w.s
    s.move(row, col)
    s.write(prompt + ("? " if question else ""))
    s.visible = True


@action(2, 1)
def letterhead_entry(w):
    w.s.colours(15)
    input_prompt(w, 8, 18, "RAISON SOCIALE:    ")


@action(2, 3)
def error_report(w):
    """The header opened from the empty file of a fresh folder."""
    s = w.s
    s.write_line_at(12, 18, "LECTURE EN COURS appuyez sur une touche")
    w.wait_banner()
    s.variable.clear()  # the key ended the banner: its last picture stays
    s.vary(1, 4, 26, "the wait banner's last picture")
    s.newline()
    s.write("Entrée hors des limites du fichier")
    s.vary(s.row, s.col, 81 - s.col, "where the error arose")
    s.newline()
    s.newline()
    # A failed menu action: the key brings back the main screen.
    s.write("Appuyez sur une touche pour retourner au menu principal")


def break_report(w):
    """Ctrl+C typed at the letterhead's first question."""
    letterhead_entry(w)
    s = w.s
    # The line was never ended, so the cursor line input showed stays shown,
    # after the report's last text, where the awaited key would go.
    s.write_line("*Rupture*")
    s.write("Appuyez sur une touche pour retourner au système")


def answer(w, text):
    """The typed answer echoed after its prompt, then Enter's line break."""
    w.s.put_text(text)
    w.s.newline()
    w.s.visible = False


@action(2, 7)
def schedule_listing(w):
    """12000 at 6 % over 1 year: twelve rows, the total, the banner."""
    s = w.s
    s.colours(w.role(9), w.role(6))
    w.box(2, 1, 25, 80)
    for col, text in ((3, "  CAPITAL DÜ"), (19, "  MENSUALITE"), (35, "  PRINCIPAL"),
                      (51, "   INTERETS"), (67, "   N°"), (74, "reste ")):
        s.write_line_at(3, col, text)
    amount, n, r = 12000.0, 12, 6.0 / 1200
    payment = round_to_cent(amount * r / (1 - 1 / math.pow(1 + r, n)))
    assert f"{payment:.2f}" == "1032.80"
    s.newline()
    s.newline()
    due, total = amount, 0.0
    for k in range(1, n + 1):
        interest = round_to_cent(due * r)
        due = due - payment + interest
        total += interest
        s.tab(1)
        s.write("║")
        for col, mask, value in ((4, "######.##", due), (19, "######.##", payment),
                                 (35, "######.##", payment - interest), (51, "######.##", interest),
                                 (67, "####", k), (74, "####", n - k)):
            s.tab(col)
            s.put_text(masked(mask, value))
        s.tab(80)
        s.write_line("║")
    s.colours(14)
    s.tab(35)
    s.write("TOTAL INTERETS: ")
    s.put_text(masked("######.##", total))
    s.newline()
    s.colours(13)
    s.write_line("█" * 80)
    s.write_line(" appuyez sur barre espace ")
    w.wait_banner()


@action(2, 6)
def comparison_grid(w):
    """100000 at 7 % over 10 years, the grid complete, the banner waiting."""
    s = w.s
    s.colours(w.role(9), w.role(1))
    w.box(1, 1, 25, 80)
    w.box(2, 2, 4, 79)
    amount, rate, years = 100000.0, 7.0, 10.0
    base, step, n = rate / 1200, 0.00016666667943354696, years * 12
    column = [8 * j + 13 for j in range(8)]
    for j in range(8):
        s.move(3, column[j])
        s.colours(11)
        s.write("    ")
        s.move(3, column[j])
        s.write_line(plain(amount + 1000 * j))
    for i in range(19):
        s.move(i + 5, 1)
        s.colours(3)
        s.write("║")
        s.colours(15)
        s.tab(3)
        s.put_text(masked("##.##", math.floor((i * step + base) * 120000 + 0.5) / 100))
        s.newline()
    cells = {}
    for i in range(19):
        r = i * step + base
        factor = r / (1 - 1 / math.pow(1 + r, n))
        for j in range(8):
            cells[i, j] = round_to_cent((amount + 1000 * j) * factor)
            s.move(i + 5, column[j])
            s.colours(10)
            s.put_text(masked("####.##", cells[i, j]))
            s.move(1, 1)
            s.write(plain(base))
            s.next_zone()
            s.write(plain(step))
            s.next_zone()
            s.write_line(plain(factor))
    expected = {(0, 0): "1161.08", (0, 1): "1172.70", (0, 7): "1242.36", (1, 0): "1171.42",
                (18, 0): "1354.96", (18, 7): "1449.80"}
    for key, text in expected.items():
        assert f"{cells[key]:.2f}" == text, (key, cells[key])
    w.wait_banner()


@action(3, 9)
def depreciation_table(w):
    """10000 acquired on day 15 of month 3 of 1994, closing in month 12, 5 years."""
    s = w.s
    s.colours(w.role(2), w.role(1))
    s.colours(14)
    s.write_line_at(6, 23, "LA DIVISION PAR  0  EST INTERDITE ")
    s.write_line_at(8, 18, "IMPERATIF MOIS en chiffres ex: 05")
    answers = ["10000", "3", "15", "12", "5", "1994"]
    prompts = [(10, "MONTANT investissement HT:  "), (13, "MOIS d'acquisition            :  "),
               (14, "JOUR d'acquisition            :  "), (15, "MOIS clôture exercice LE 31   :  "),
               (16, "NOMBRE d'années amortissement :  "), (17, "ANNEE d'acquisition           :  ")]
    for (row, prompt), text in zip(prompts, answers):
        s.move(row, 18)
        s.write(prompt)
        answer(w, text)
    amount, month, day, closing, years, year = map(float, answers)
    s.colours(w.role(9), w.role(6))
    w.box(2, 1, 25, 80)
    s.colours(13)
    s.write_line_at(3, 3, "mont.ht:   taux:   date acq:   date fin ex:   annuite:   année acquis/ fin.")
    s.write_line_at(5, 3, "─" * 76)
    s.write_line_at(6, 3, "═" * 76)
    s.colours(14)
    s.write_line_at(8, 18, "DOTATION ex.  CUMUL  .  SOLDE antér.  SOLDEcomptable")
    first_days = (closing - month) * 30 + (30 - day)
    rate = 100 / years
    annuity = rate / 100 * amount
    end_year = year + years
    s.write_line_at(4, 3, "═" * 76)
    for col, text in ((3, plain(amount)), (13, masked("##.##", rate)), (22, plain(day) + plain(month)),
                      (36, "31" + plain(closing)), (47, masked("#####.##", annuity)),
                      (63, plain(year) + plain(end_year))):
        s.write_line_at(5, col, text)
    s.colours(3)
    s.write_line_at(9, 15, "═" * 55)

    def row(days_text, values):
        s.write("║" + days_text)
        for col, value in zip((18, 30, 45, 60), values):
            s.tab(col)
            s.put_text(masked("######.##", value))
        s.newline()

    dotation = amount / (years * 360) * first_days
    cumulative, book = dotation, amount - dotation
    row("jours" + plain(first_days), (dotation, cumulative, amount, book))
    full = 0
    i = 1
    while i <= years - 1:
        previous = book
        book = previous - annuity
        cumulative += annuity
        row("jours  360  ", (annuity, cumulative, previous, book))
        full += 1
        i += 1
    rest = book
    row("jours" + plain(years * 360 - (first_days + 360 * full)), (rest, cumulative + rest, rest, 0.0))
    w.wait_banner()


ACCOUNT_NAMES = ["BNP 1234", "CCP 5678", "CAISSE", "LIVRET A", "CREDIT"]
MONTH_ENTRIES = [("1", "loyer", "12", "100", "r", "01/02"),
                 ("2", "vente, lot 3", "13", "50.5", "r", "03/02"),
                 ("1", "gaz", "14", "30", "d", "04/02")]


@action(3, 4)
def monthly_table(w):
    """February's three entries listed with their totals, the banner waiting."""
    s = w.s
    s.colours(w.role(9), w.role(6))
    w.box(5, 1, 25, 80)
    w.box(5, 2, 6, 79)
    for col, text in ((2, "COMPTE"), (11, "LIBELLE"), (25, "CB N°"), (35, "MONTANT"),
                      (45, "Dép/Rec"), (55, "DATE"), (70, "COMPTE")):
        s.write_line_at(5, col, text)
    s.newline()
    s.newline()
    w.wait_banner()
    s.write_line_at(1, 40, "compteur : " + plain(5))
    s.colours(14)
    s.move(1, 10)
    s.write("QUEL MOIS OUVRIR :? ")
    answer(w, "2")
    s.write_line("FEVRIER")
    for _ in range(4):
        s.newline()
    receipts = expenses = 0.0
    for account, label, cheque, amount, kind, date in MONTH_ENTRIES:
        s.write("║")
        s.tab(3)
        s.write(account)
        for colour, col, text in ((12, 8, label), (13, 25, cheque), (14, 35, amount),
                                  (9, 48, kind), (11, 56, date)):
            s.colours(colour)
            s.tab(col)
            s.write(text)
        v = float(amount)
        if kind == "d":
            expenses += v
            v = -v
        else:
            receipts += v
        s.colours(11)
        s.tab(70)
        s.put_text(masked("######.##", v))
        s.newline()
    s.write_line("═" * 80)
    for row, text, value in ((22, "TOTAL RECETTES : ", receipts), (23, "TOTAL DEPENSES : ", expenses),
                             (24, "BALANCE DU MOIS: ", receipts - expenses)):
        s.write_at(row, 50, text)
        s.put_text(masked("#####.##  ", value))
        s.newline()
    w.wait_banner()


@action(3, 3)
def entry_capture(w):
    """The counter corrected to 0: the accounts, the legend, the first field asked."""
    s = w.s
    s.colours(w.role(9), w.role(6))
    for box in ((15, 50, 23, 77), (15, 4, 23, 30), (3, 4, 14, 77), (15, 31, 23, 49)):
        w.box(*box)
    s.write_line_at(2, 1, "compteur début : " + plain(1))
    s.colours(15)
    s.write_at(1, 30, "Ajustement compteur fichier  ")
    answer(w, "0")
    s.colours(14)
    s.write_line_at(2, 1, "compteur début : " + plain(0))
    for row, colour, name in zip(range(16, 21), (2, 3, 5, 6, 7), ACCOUNT_NAMES):
        s.colours(colour)
        s.write_at(row, 52, f" N° Compte {row - 15}: " + name)
    s.colours(4)
    s.write_at(16, 6, " Ventilation dépense: D")
    s.colours(9)
    s.write_at(17, 6, " Ventilation recette: R")
    s.colours(15)
    w.box(3, 24, 12, 40)
    s.write_line_at(2, 50, "compteur en cours" + plain(1))
    s.colours(2)
    input_prompt(w, 4, 6, "COMPTE  1.2.3.4.5 :  ", question=False)


@action(3, 1)
def account_names_entry(w):
    s = w.s
    s.write_line_at(3, 10, "N° d'ordre :" + plain(1))
    input_prompt(w, 12, 18, "Entrez un N° ou Nom de compte :  ", question=False)


@action(2, 4)
def loan_entry(w):
    s = w.s
    s.colours(w.role(9), w.role(6))
    w.box(3, 5, 23, 75)
    input_prompt(w, 4, 7, "Nom client: ")


@action(2, 2)
def letterhead_save(w):
    """The letterhead's save, waiting for the key that writes it."""
    w.s.write_line_at(12, 18, "ENREGISTREMENT:    appuyez sur ENTREE")
    w.wait_banner()


@action(3, 5)
def month_closing(w):
    """The month closing: the action frame and the banner, nothing else."""
    w.wait_banner()


@action(4, 2)
def printer_check(w):
    """The letterhead print: the header read, the printer check waiting."""
    s = w.s
    s.write_line_at(12, 18, "LECTURE EN COURS appuyez sur une touche")
    w.wait_banner()
    s.write_line_at(12, 18, "VERIFIEZ L'IMPRIMANTE EN LIGNE")
    w.wait_banner()


YEAR_LINES = [(3, 1500, 250.5, 1249.5), (5, 100, 30, 70)]
# May closed again after more entries: its later line replaces the earlier.
YEAR_LINES_CLOSED_AGAIN = [(5, 100, 30, 70), (3, 1500, 250.5, 1249.5), (5, 120, 30, 90)]


def year_table(w, lines):
    """The year table of ttg.dat's `lines`, each month by its latest line,
    the question asked."""
    s = w.s
    s.colours(w.role(9), w.role(6))
    w.box(3, 1, 24, 80)
    w.box(3, 1, 5, 80)
    for col, text in ((3, "MOIS"), (25, "RECETTES"), (40, "DEPENSES"), (55, "SOLDES")):
        s.write_at(4, col, text)
    s.newline()
    w.wait_banner()
    latest = {month: k for k, (month, *_rest) in enumerate(lines)}
    closings = {month: sum(1 for line in lines if line[0] == month) for month in latest}
    totals = [0.0, 0.0, 0.0]
    for k, (month, receipts, expenses, balance) in enumerate(lines):
        if latest[month] != k:
            continue
        totals = [t + v for t, v in zip(totals, (receipts, expenses, balance))]
        s.write_at(5 + month, 2, plain(month))
        for col, value in zip((25, 40, 55), (receipts, expenses, balance)):
            s.tab(col)
            s.put_text(masked("######.##", value))
        s.newline()
    if any(n > 1 for n in closings.values()):
        for month in sorted(closings):
            if closings[month] > 1:
                s.write_at(5 + month, 66, f"{closings[month]} clôtures")
        s.write_at(20, 3, "Mois clôturé plusieurs fois : seule sa dernière clôture compte")
        s.newline()
    s.write_at(23, 2, "TOTAUX")
    for col, value in zip((25, 40, 55), totals):
        s.tab(col)
        s.put_text(masked("######.##", value))
    s.newline()
    input_prompt(w, 2, 2, "Est-ce correct :")


@action(3, 7)
def general_closing(w):
    """The year table of March and May, the question asked."""
    year_table(w, YEAR_LINES)


@action(3, 7)
def general_closing_closed_again(w):
    """The year table of March and of May closed twice, the question asked."""
    year_table(w, YEAR_LINES_CLOSED_AGAIN)


def bulletin_choice(w):
    """The print menu's bank item: the choice of bulletin, its answer asked."""
    choose(w, 4, 4)
    s = w.s
    s.write_line_at(11, 20, "LECTURE EN COURS une touche SVP")
    s.colours(w.role(9), w.role(6))
    w.box(6, 20, 12, 60)
    s.write_line_at(8, 25, " COMPTE MENSUELS : 1 ")
    s.write_line_at(9, 25, " COMPTE ANNUELS  : 2 ")
    input_prompt(w, 10, 25, " REPONSE :")


def setup_start(w):
    s = w.s
    s.clear()
    s.write_line_at(10, 20, "CREATION DES FICHIERS GESTION PERIPHERIQUES")
    s.colours(10)


def file_lines(w, numbers):
    """One line "fichier N" for each file the set-up makes."""
    for n in numbers:
        w.s.write_line(f"fichier {n}")


def setup_message(w, before, row, col, text):
    """The set-up's next message: the screen `before` drew, cleared, then the
    message on its line."""
    before(w)
    w.s.clear()
    w.s.write_line_at(row, col, text)


def setup_management_files(w):
    setup_start(w)
    file_lines(w, range(1, 9))


def setup_management_created(w):
    setup_message(w, setup_management_files, 1, 1, " FICHIERS GESTION CREES ! ")


def setup_accounts_and_totals(w):
    setup_message(w, setup_management_created, 10, 20, " CREATION DES FICHIERS COMPTES ET TOTAUX")
    file_lines(w, range(9, 36))


def setup_all_created(w):
    setup_message(w, setup_accounts_and_totals, 10, 20, "TOUS LES FICHIERS SONT CREES ")


def setup_all_created_with_backup(w):
    """The last message of a set-up that first copied the old files away."""
    setup_all_created(w)
    s = w.s
    s.write_at(12, 20, "Anciens fichiers copiés dans ")
    s.vary(s.row, s.col, 27, "the backup's name, sauvegarde-YYYYMMDD-HHMMSS/")
    s.write_line("sauvegarde-AAAAMMJJ-HHMMSS/")


def setup_failure(w):
    """banq.dat cannot be written: the report line and the wait for a key."""
    setup_start(w)
    s = w.s
    s.write_line("fichier 1")
    s.write_line("Erreur 70 : Accès refusé (création de banq.dat, 2e sur 37)")
    s.newline()
    s.write("Appuyez sur une touche pour retourner au système")


SCREENS = {
    "title": (title_screen, "the title screen, waiting for its key"),
    "main_screen": (main_screen, "the main screen of a fresh folder, the bar on \" SORTIE \""),
    "exit_menu": (lambda w: pull_down(w, 1), "the exit menu just opened"),
    "loan_menu": (lambda w: pull_down(w, 2), "the loan menu just opened"),
    "bank_menu": (lambda w: pull_down(w, 3), "the bank-book menu just opened"),
    "print_menu": (lambda w: pull_down(w, 4), "the print menu just opened"),
    "colour_menu": (lambda w: pull_down(w, 5), "the colour menu just opened"),
    "about_box": (about_box, "the about box, its banner waiting"),
    "letterhead_entry": (letterhead_entry, "the letterhead's first question in its action frame"),
    "error_report": (error_report, "the report of the header read from an empty banq.dat"),
    "break_report": (break_report, "the break report after Ctrl+C at the letterhead's first question"),
    "loan_entry": (loan_entry, "the loan dossier's panel and its first question"),
    "schedule_listing": (schedule_listing, "the schedule of 12000 at 6 % over 1 year, its banner waiting"),
    "comparison_grid": (comparison_grid, "the grid of 100000 at 7 % over 10 years, its banner waiting"),
    "account_names_entry": (account_names_entry, "the first account name asked"),
    "entry_capture": (entry_capture, "the capture after the counter was corrected to 0"),
    "monthly_table": (monthly_table, "February's table of three entries, its banner waiting"),
    "depreciation_table": (depreciation_table, "the table of the worked example, its banner waiting"),
    "letterhead_save": (letterhead_save, "the letterhead's save, its banner waiting"),
    "month_closing": (month_closing, "the month closing's banner waiting"),
    "printer_check": (printer_check, "the letterhead print's printer check waiting"),
    "general_closing": (general_closing, "the year table of two closed months, its question asked"),
    "general_closing_closed_again": (general_closing_closed_again,
                                     "the year table with May closed twice, its question asked"),
    "bulletin_choice": (bulletin_choice, "the choice of bank bulletin, its answer asked"),
    "setup_management_files": (setup_management_files, "the set-up's first group of files made"),
    "setup_management_created": (setup_management_created, "the set-up's first group announced"),
    "setup_accounts_and_totals": (setup_accounts_and_totals, "the set-up's second group of files made"),
    "setup_all_created": (setup_all_created, "the set-up's last message, before its long pause"),
    "setup_all_created_with_backup": (setup_all_created_with_backup,
                                      "the set-up's last message after a backup"),
    "setup_failure": (setup_failure, "the set-up stopped by a write-protected banq.dat"),
}


# ---------------------------------------------------------------------------
# The file form.

def serialise(name, what, s):
    legend = {}
    glyphs, colours = [], []
    for r in range(ROWS):
        g, c = "", ""
        for ch, fg, bg in s.cells[r]:
            key = (None if ch == " " else fg, bg)
            if key not in legend:
                legend[key] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[len(legend)]
            g += ch
            c += legend[key]
        glyphs.append(g)
        colours.append(c)
    out = [f"# {what}", "# glyphs", *(f"{r + 1:02d}|{g}|" for r, g in enumerate(glyphs)), "# colours"]
    out += [f"{r + 1:02d}|{c}|" for r, c in enumerate(colours)]
    out.append("# legend: letter foreground/background; - for a blank, whose foreground is not seen")
    out += [f"{letter} {'-' if fg is None else fg}/{bg}" for (fg, bg), letter in legend.items()]
    out.append("# variable: row column length what")
    out += [f"{r} {c} {n} {what}" for r, c, n, what in s.variable]
    if s.visible:
        out.append(f"# cursor: {s.row} {min(s.col, 80)} visible")
    else:
        out.append("# cursor: hidden")
    return "\n".join(out) + "\n"


def main(names):
    for name in names or SCREENS:
        draw, what = SCREENS[name]
        s = Screen()
        draw(Widgets(s))
        (HERE / f"{name}.txt").write_text(serialise(name, what, s), encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1:])
