# The city stamps of the daily puzzle's collection: python3 tools/art/stamps.py
# Each is a perforated cream stamp with the city's landmark on a coloured sky.
import os, sys, math; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib
from lib import *

SKY = {'istanbul': TEAL, 'paris': '#F2A65A', 'london': '#7FA7D9', 'rome': GOLD, 'cairo': '#F4C77B',
       'moscow': '#8FB8E8', 'berlin': '#9CCB8A', 'amsterdam': '#7FC6D6', 'athens': '#6EC1E4',
       'barcelona': CORAL, 'new_york': '#A3B6E8', 'tokyo': '#F7B7A3', 'sydney': '#5DB7C9',
       'rio': '#7DD3B0', 'agra': '#F2C1D1'}


def perforated(x, y, w, h, r, n, fill, outline=True):
    """A stamp's edge: straight runs with round bites between them."""
    sx, sy = w / n, h / n
    d = [f'M{x} {y}']
    for i in range(n):  # top, left to right
        a = x + i * sx + sx / 2
        d.append(f'L{a - r} {y} A{r} {r} 0 0 0 {a + r} {y}')
    d.append(f'L{x + w} {y}')
    for i in range(n):  # right, top to bottom
        a = y + i * sy + sy / 2
        d.append(f'L{x + w} {a - r} A{r} {r} 0 0 0 {x + w} {a + r}')
    d.append(f'L{x + w} {y + h}')
    for i in range(n):  # bottom, right to left
        a = x + w - i * sx - sx / 2
        d.append(f'L{a + r} {y + h} A{r} {r} 0 0 0 {a - r} {y + h}')
    d.append(f'L{x} {y + h}')
    for i in range(n):  # left, bottom to top
        a = y + h - i * sy - sy / 2
        d.append(f'L{x} {a + r} A{r} {r} 0 0 0 {x} {a - r}')
    d.append('Z')
    return path(' '.join(d), fill, outline)


def frame(sky):
    return [perforated(14, 14, 172, 172, 6, 7, CREAM),
            rect(32, 32, 136, 136, 8, sky),
            circ(138, 62, 12, '#FFF1C2', False, opacity=0.9),
            ell(100, 156, 64, 10, '#000000', False, opacity=0.12)]


def ground(col=LEAF):
    return [rect(34, 146, 132, 20, 2, col, False), line(34, 146, 166, 146, w=3)]


def mosque():
    return [rect(48, 58, 8, 88, 3, STONE), poly([(46, 60), (52, 40), (58, 60)], STONE),
            rect(144, 58, 8, 88, 3, STONE), poly([(142, 60), (148, 40), (154, 60)], STONE),
            rect(62, 110, 76, 36, 3, STONE), path('M66 112 Q66 78 100 76 Q134 78 134 112 Z', STONE),
            path('M60 120 Q60 100 74 100 Q88 100 88 120 Z', STONE_D), path('M112 120 Q112 100 126 100 Q140 100 140 120 Z', STONE_D),
            line(100, 76, 100, 64, w=3), archwin(94, 124, 12, 22, NAVY2)]


def eiffel():
    return [path('M100 40 L86 146 L72 146 L92 40 Z', WOOD_D, stroke_width=3),
            path('M100 40 L114 146 L128 146 L108 40 Z', WOOD_D, stroke_width=3),
            path('M84 146 Q100 112 116 146', fill='none', stroke=OL, stroke_width=4),
            rect(80, 110, 40, 8, 2, WOOD), rect(88, 78, 24, 6, 2, WOOD), line(100, 40, 100, 30, w=3)]


def big_ben():
    return [rect(84, 62, 32, 84, 3, GOLD_D), rect(80, 58, 40, 10, 2, GOLD),
            poly([(82, 58), (100, 28), (118, 58)], STONE_D), circ(100, 80, 11, CREAM),
            pl('M100 80 L100 73 M100 80 L105 82', OL, 3), win(92, 100, 16, 12), win(92, 120, 16, 12)]


def colosseum():
    items = [path('M44 146 V84 Q100 66 156 84 V146 Z', WOOD)]
    for row, y in ((0, 92), (1, 118)):
        for i in range(5):
            items.append(archwin(52 + i * 20, y, 12, 18, NAVY2))
    items.append(pl('M44 108 Q100 92 156 108', OL, 3))
    return items


def pyramids():
    return [poly([(40, 146), (88, 70), (136, 146)], GOLD), poly([(88, 70), (104, 146), (136, 146)], GOLD_D, False),
            poly([(96, 146), (132, 92), (166, 146)], GOLD), pl('M88 70 L104 146', OL, 3)]


def onion_domes():
    def dome(x, top, w, col):
        return [rect(x - w / 2 + 4, top + w, w - 8, 146 - top - w, 2, STONE),
                path(f'M{x} {top} Q{x + w / 2 + 6} {top + w * 0.6} {x + w / 2 - 2} {top + w} H{x - w / 2 + 2} Q{x - w / 2 - 6} {top + w * 0.6} {x} {top} Z', col),
                line(x, top, x, top - 10, w=3)]
    return dome(64, 78, 26, TEAL) + dome(136, 78, 26, LEAF) + dome(100, 52, 36, CORAL)


def brandenburg():
    items = [rect(46, 74, 108, 14, 2, STONE), poly([(80, 74), (100, 56), (120, 74)], STONE), rect(42, 138, 116, 8, 2, STONE_D)]
    for i in range(6):
        items.append(rect(50 + i * 19, 88, 9, 50, 2, STONE))
    items.append(rect(92, 46, 16, 10, 2, GOLD_D))
    return items


def canal_houses():
    items = []
    for i, (x, h, col) in enumerate([(40, 70, CORAL), (80, 84, GOLD), (120, 74, TEAL)]):
        top = 136 - h
        items += [path(f'M{x} 136 V{top + 16} L{x + 10} {top + 16} L{x + 10} {top + 6} L{x + 20} {top} L{x + 30} {top + 6} L{x + 30} {top + 16} L{x + 40} {top + 16} V136 Z', col),
                  win(x + 8, top + 28, 9, 12, CREAM), win(x + 23, top + 28, 9, 12, CREAM), door(x + 15, 118, 10, 18)]
    items += [rect(34, 136, 132, 30, 2, '#4F9FD0', False), pl('M44 150 Q52 146 60 150 M100 156 Q108 152 116 156', CREAM, 3)]
    return items


def parthenon():
    items = [poly([(42, 78), (100, 52), (158, 78)], CREAM), rect(42, 78, 116, 10, 2, CREAM), rect(38, 136, 124, 10, 2, STONE)]
    for i in range(7):
        items.append(rect(48 + i * 16, 88, 8, 48, 2, CREAM))
    return items


def spires():
    items = []
    for x, top in ((58, 64), (82, 46), (118, 46), (142, 64)):
        items += [path(f'M{x - 10} 146 V{top + 30} Q{x} {top - 8} {x + 10} {top + 30} V146 Z', WOOD),
                  circ(x, top + 2, 4, GOLD, stroke_width=2), win(x - 4, top + 50, 8, 14, NAVY2)]
    return items


def skyline():
    return [rect(40, 96, 24, 50, 2, STONE_D), rect(66, 78, 22, 68, 2, STONE),
            path('M92 146 V70 H100 V50 H104 V34 H106 V50 H110 V70 H118 V146 Z', STONE),
            rect(122, 90, 20, 56, 2, STONE_D), rect(144, 104, 20, 42, 2, STONE),
            win(70, 90, 6, 8, GOLD), win(80, 100, 6, 8, GOLD), win(98, 84, 6, 8, GOLD), win(126, 104, 6, 8, GOLD)]


def pagoda():
    items = [poly([(40, 146), (84, 74), (128, 146)], '#EEF3FA'), poly([(70, 98), (84, 74), (98, 98)], WHITE, False)]
    for i, w in enumerate((40, 34, 28)):
        y = 132 - i * 22
        items += [path(f'M{130 - w} {y} Q130 {y - 10} {130 + w} {y} Z', RED), rect(122, y, 16, 14, 2, CREAM)]
    items.append(line(130, 68, 130, 54, w=3))
    return items


def opera():
    return [rect(38, 132, 124, 14, 2, STONE),
            path('M50 132 Q58 92 92 80 Q80 104 84 132 Z', WHITE), path('M78 132 Q88 84 126 70 Q112 100 116 132 Z', WHITE),
            path('M108 132 Q118 100 150 92 Q140 112 144 132 Z', WHITE), rect(34, 146, 132, 20, 2, '#4F9FD0', False)]


def sugarloaf():
    return [path('M34 146 Q52 88 78 96 Q94 100 100 146 Z', LEAF_D), path('M96 146 Q110 64 134 58 Q152 62 166 146 Z', LEAF),
            rect(132, 38, 4, 22, 1, CREAM, stroke_width=2), rect(124, 42, 20, 4, 1, CREAM, stroke_width=2),
            rect(34, 140, 132, 26, 2, '#4F9FD0', False)]


def taj():
    return [rect(46, 72, 6, 74, 2, CREAM), rect(148, 72, 6, 74, 2, CREAM), circ(49, 70, 5, CREAM), circ(151, 70, 5, CREAM),
            rect(64, 102, 72, 44, 3, CREAM), path('M74 104 Q72 66 100 58 Q128 66 126 104 Z', CREAM),
            line(100, 58, 100, 44, w=3), path('M88 146 V124 Q100 110 112 124 V146 Z', TEAL_D)]


LANDMARKS = {'istanbul': mosque, 'paris': eiffel, 'london': big_ben, 'rome': colosseum, 'cairo': pyramids,
             'moscow': onion_domes, 'berlin': brandenburg, 'amsterdam': canal_houses, 'athens': parthenon,
             'barcelona': spires, 'new_york': skyline, 'tokyo': pagoda, 'sydney': opera, 'rio': sugarloaf,
             'agra': taj}
GROUNDED = {'istanbul', 'paris', 'london', 'rome', 'moscow', 'berlin', 'athens', 'barcelona', 'new_york', 'agra'}

lib.W = 4
for city, draw in LANDMARKS.items():
    items = frame(SKY[city]) + (ground() if city in GROUNDED else []) + draw()
    if city == 'cairo':
        items = frame(SKY[city]) + ground(GOLD_D) + draw()
    write(f'stamps/{city}.svg', items)
# A stamp not earned yet: the bare shape, which the game tints black.
write('stamps/black.svg', [perforated(14, 14, 172, 172, 6, 7, WHITE, False)])
# The "a stamp comes with this day" sign of the set-finished panel.
write('stamps/blank.svg', frame(GOLD) + [poly(star5(100, 100, 40), CORAL)])
