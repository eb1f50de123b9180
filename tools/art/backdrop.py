# The backdrop behind the portrait screen of a wide window: a night over the hills of the houses,
# with letter tiles drifting in the sky. The middle is hidden by the play screen in most windows,
# so the story sits in the outer thirds. python3 tools/art/backdrop.py
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib
from lib import *
lib.W=1.6
W_, H_ = 480, 270

def tile(x, y, s, rot, opacity=0.9):
    return g([rect(-s/2, -s/2+s*0.1, s, s, s*0.2, '#C9A35C'), rect(-s/2, -s/2, s, s*0.94, s*0.2, CREAM),
              rect(-s*0.3, -s*0.28, s*0.6, s*0.52, s*0.1, 'none', False, stroke='#E4C98E', stroke_width=1.2)],
             f'translate({x} {y}) rotate({rot})', opacity=opacity)

def house(x, base, w, h, wall, roof, lit=True):
    m = x + w/2
    return g([rect(x, base-h, w, h, 1.5, wall), path(f'M{x-3} {base-h+1} L{m} {base-h-w*0.55} L{x+w+3} {base-h+1} Z', roof),
              rect(m-2.5, base-h*0.62, 5, 5.5, 1, GOLD if lit else NAVY2)])

def windmill(x, base):
    sail = lambda a: g([rect(x-1.2, base-52, 2.4, 17, 1, CREAM_D), rect(x+1.2, base-51, 4.5, 14, 1, TEAL)], f'rotate({a} {x} {base-36})')
    return g([poly([(x-8, base), (x+8, base), (x+5, base-36), (x-5, base-36)], CREAM),
              rect(x-2, base-22, 4, 5, 1, GOLD), path(f'M{x-6} {base-35} Q{x} {base-45} {x+6} {base-35} Z', CORAL),
              sail(25), sail(115), sail(205), sail(295), circ(x, base-36, 2.2, GOLD)])

def tower(x, base):
    return g([rect(x-7, base-44, 14, 44, 1.5, STONE), path(f'M{x-10} {base-43} L{x} {base-62} L{x+10} {base-43} Z', TEAL),
              line(x, base-62, x, base-70, OL, 1.2), path(f'M{x} {base-70} L{x+7} {base-68} L{x} {base-66} Z', CORAL, stroke_width=1.2),
              archwin(x-2.5, base-34, 5, 7), archwin(x-2.5, base-20, 5, 7)])

stars = [(28,30,3), (92,22,2.4), (150,44,2), (204,18,1.8), (268,30,1.8), (330,20,2.4), (388,100,2.2), (462,26,3), (18,128,2), (452,112,2)]
dots = [(60,52), (118,38), (176,70), (240,52), (300,64), (356,40), (440,74), (40,96), (136,104), (404,132), (470,160), (12,62)]
items = [rect(0, 0, W_, H_, 0, NAVY2, False),
         circ(64, 70, 78, CARD, False, opacity=0.55), circ(420, 64, 92, CARD, False, opacity=0.55),
         circ(420, 64, 60, CARD_L, False, opacity=0.3),
         # the moon
         circ(414, 62, 19, CREAM), circ(408, 56, 3.5, CREAM_D, False), circ(420, 70, 2.5, CREAM_D, False), circ(421, 55, 1.8, CREAM_D, False)]
items += [sparkle(x, y, s, CREAM) for x, y, s in stars] + [circ(x, y, 0.9, CREAM, False, opacity=0.8) for x, y in dots]
# a swipe across drifting tiles, on each side
items += [pl('M46 150 Q70 112 104 122 Q132 130 140 96', GOLD, 2.2, stroke_dasharray='0.1 5', opacity=0.8),
          pl('M340 150 Q360 118 392 132 Q420 146 444 120', GOLD, 2.2, stroke_dasharray='0.1 5', opacity=0.8)]
items += [tile(46, 150, 17, -12), tile(104, 122, 20, 8), tile(140, 96, 15, -6, 0.8),
          tile(340, 150, 18, 10), tile(392, 132, 21, -8), tile(444, 120, 15, 12, 0.8),
          tile(236, 96, 12, 6, 0.5)]
# far hills, then the houses on the near hills
items += [path(f'M0 206 Q60 176 130 196 Q200 214 250 198 Q330 172 400 192 Q450 204 480 188 V{H_} H0 Z', CARD, False)]
items += [house(30, 222, 20, 18, CREAM, CORAL), house(56, 216, 16, 22, TEAL, CORAL_D), house(80, 222, 22, 16, WOOD, RED),
          windmill(120, 222), tower(366, 222), house(392, 220, 18, 18, CREAM, TEAL_D), house(416, 224, 22, 16, GOLD_D, CORAL),
          house(444, 222, 16, 20, STONE, RED)]
items += [path(f'M0 226 Q70 212 150 224 Q240 238 320 224 Q400 210 480 222 V{H_} H0 Z', NAVY, False),
          path('M0 226 Q70 212 150 224 Q240 238 320 224 Q400 210 480 222', 'none', False, stroke=CARD_L, stroke_width=1.4, opacity=0.6)]
# dimmed as a whole, so the play screen stays the brightest thing in the window
items += [rect(0, 0, W_, H_, 0, '#0B1226', False, opacity=0.32)]
write('backdrop/backdrop.svg', items, f'0 0 {W_} {H_}')
