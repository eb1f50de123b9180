import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib import *
B=166  # ground line
H={}
# 1 hut: round wooden hut with a thatched cone
H[1]=[rect(74,124,52,B-124,10,WOOD), line(74,140,126,140,WOOD_D,3), line(74,152,126,152,WOOD_D,3),
      door(92,140,16,B-140),
      path('M62 130 Q100 70 138 130 Q100 138 62 130 Z',GOLD),
      pl('M70 124 Q100 114 130 124 M82 106 Q100 99 118 106',GOLD_D,3), circ(100,80,4,GOLD_D)]
# 2 cottage
H[2]=[rect(118,82,12,26,2,STONE), rect(64,112,72,B-112,6,CREAM), rect(64,156,72,B-156,4,CREAM_D),
      path('M54 116 L100 74 L146 116 Z',CORAL), line(66,114,134,114,CORAL_D,4),
      door(92,136,18,B-136,TEAL), win(72,126,14,14), win(114,126,14,14),
      pl('M79 126 V140 M72 133 H86 M121 126 V140 M114 133 H128',GOLD_D,2)]
# 3 log cabin with smoke
H[3]=[circ(128,60,6,CREAM,False,opacity=0.6), circ(136,48,8,CREAM,False,opacity=0.45),
      rect(120,76,14,30,2,STONE),
      rect(50,108,100,B-108,6,WOOD)]+[line(52,y,148,y,WOOD_D,3) for y in (120,132,144,156)]+[
      circ(50,120,4,WOOD_D,False),circ(50,144,4,WOOD_D,False),circ(150,120,4,WOOD_D,False),circ(150,144,4,WOOD_D,False),
      path('M40 112 L100 70 L160 112 Z',RED), line(44,110,156,110,RED_D,4),
      door(90,132,20,B-132,NAVY2), win(60,124,18,16), win(122,124,18,16)]
# 4 barn
H[4]=[path('M50 110 L62 84 L100 66 L138 84 L150 110 Z',RED_D), rect(52,106,96,B-106,4,RED),
      rect(76,124,48,B-124,3,CREAM), line(78,126,122,164,CORAL_D,4), line(122,126,78,164,CORAL_D,4), line(100,124,100,B,OL,4),
      archwin(90,84,20,18,GOLD), rect(58,116,12,12,2,GOLD), rect(130,116,12,12,2,GOLD),
      rect(150,130,20,B-130,4,STONE), path('M150 130 Q160 118 170 130 Z',STONE_D)]
# 5 windmill
sail=lambda a: g([rect(96,30,8,62,3,CREAM_D), rect(104,34,16,52,3,TEAL)]+[line(104,y,120,y,TEAL_D,2) for y in (46,58,70)],f'rotate({a} 100 92)')
H[5]=[poly([(80,B),(120,B),(113,92),(87,92)],CREAM), line(84,130,116,130,CREAM_D,3),
      door(92,142,16,B-142,TEAL), win(94,108,12,14),
      path('M84 94 Q100 68 116 94 Z',CORAL),
      sail(20),sail(110),sail(200),sail(290), circ(100,92,7,GOLD)]
# 6 two-storey house
H[6]=[rect(118,62,12,30,2,STONE), rect(62,94,76,B-94,6,TEAL), rect(62,156,76,B-156,4,TEAL_D),
      path('M52 98 L100 58 L148 98 Z',CORAL), line(64,96,136,96,CORAL_D,4),
      win(72,106,16,16), win(112,106,16,16), win(72,134,16,16), door(106,134,22,B-134,CREAM),
      circ(100,82,6,GOLD)]
# 7 townhouses: three gabled fronts
def town(x,w,top,col,dk,roof):
    m=x+w/2
    return [rect(x,top,w,B-top,3,col), path(f'M{x-2} {top+2} L{m} {top-18} L{x+w+2} {top+2} Z',roof),
            win(m-6,top+8,12,14), win(m-6,top+32,12,14), door(m-7,B-22,14,22,dk)]
H[7]=town(46,36,94,CORAL,CORAL_D,RED)+town(118,36,98,TEAL,TEAL_D,CARD_L)+town(82,36,78,GOLD,GOLD_D,CORAL)
# 8 lighthouse
H[8]=[path('M96 47 L58 36 L58 58 Z','#FFE7A0',False), path('M96 47 L134 36 L134 58 Z','#FFE7A0',False),
      rect(120,136,40,B-136,4,CREAM), path('M116 138 L140 120 L164 138 Z',CORAL), door(134,146,12,B-146,TEAL),
      poly([(80,B),(112,B),(106,60),(86,60)],WHITE),
      poly([(84.2,130),(107.8,130),(106.6,114),(85.4,114)],RED,outline=False), poly([(86.5,100),(105.5,100),(104.4,84),(87.6,84)],RED,outline=False),
      poly([(80,B),(112,B),(106,60),(86,60)],'none'),
      rect(80,56,32,6,2,NAVY2), rect(86,38,20,18,3,GOLD), line(96,38,96,56,GOLD_D,2),
      path('M84 40 Q96 22 108 40 Z',RED), circ(96,26,3,RED), door(90,146,12,B-146,NAVY2)]
# 9 stone tower with cone roof and flag
H[9]=[rect(74,70,52,B-70,6,STONE)]+[line(76,y,124,y,STONE_D,2) for y in (90,110,130,150)]+[
      path('M66 74 L100 26 L134 74 Z',TEAL), line(70,72,130,72,TEAL_D,4), flag(100,28,CORAL,16),
      archwin(93,82,14,18), archwin(80,112,12,16), archwin(108,112,12,16), door(90,140,20,B-140,WOOD)]
# 10 villa: wide two floors, hipped roof, balcony
H[10]=[rect(40,96,120,B-96,6,CREAM), rect(40,156,120,B-156,4,CREAM_D),
       path('M34 100 L60 70 L140 70 L166 100 Z',CORAL), line(38,98,162,98,CORAL_D,4),
       archwin(52,106,14,20), archwin(74,106,14,20), archwin(112,106,14,20), archwin(134,106,14,20),
       rect(86,124,28,6,2,TEAL), door(90,136,20,B-136,TEAL), archwin(52,136,14,20), archwin(134,136,14,20),
       rect(88,80,24,10,3,GOLD)]
# 11 clock tower
H[11]=[rect(46,126,108,B-126,5,CREAM), rect(46,156,108,B-156,3,CREAM_D), win(56,134,14,14), win(130,134,14,14),
       rect(76,62,48,B-62,5,GOLD), line(78,110,122,110,GOLD_D,3),
       path('M70 66 L100 24 L130 66 Z',TEAL), line(74,64,126,64,TEAL_D,4), circ(100,22,4,GOLD),
       circ(100,86,15,CREAM), line(100,86,100,76,OL,3), line(100,86,108,90,OL,3), circ(100,86,2.5,OL,False),
       door(90,138,20,B-138,NAVY2), archwin(93,116,14,16)]
# 12 manor
H[12]=[rect(52,66,10,22,2,STONE), rect(138,66,10,22,2,STONE),
       rect(40,92,120,B-92,5,CREAM), rect(40,156,120,B-156,3,CREAM_D),
       path('M34 96 L48 74 L152 74 L166 96 Z',CORAL_D), path('M76 96 L100 70 L124 96 Z',CORAL),
       circ(100,86,5,GOLD)]+[win(x,104,12,16) for x in (50,68,120,138)]+[win(x,132,12,16) for x in (50,68,120,138)]+[
       rect(82,100,36,B-100,3,CREAM_D), archwin(93,104,14,18), door(90,136,20,B-136,TEAL),
       rect(84,162,32,6,2,STONE)]
# 13 town hall: portico with columns and pediment, small dome
H[13]=[path('M82 62 Q100 30 118 62 Z',TEAL), circ(100,30,4,GOLD), rect(80,60,40,8,2,STONE),
       rect(44,88,112,B-88,4,STONE), path('M38 92 L100 62 L162 92 Z',CREAM), circ(100,80,6,GOLD),
       rect(40,90,120,8,2,CREAM)]+[rect(x,100,10,56,2,CREAM) for x in (52,72,92,118,138)]+[
       rect(40,154,120,12,3,CREAM_D), door(104,120,12,B-14-120+14,NAVY2)] if False else None
H[13]=[path('M82 64 Q100 32 118 64 Z',TEAL), circ(100,32,4,GOLD), rect(80,62,40,8,2,STONE),
       rect(44,90,112,B-90,4,STONE), path('M38 94 L100 64 L162 94 Z',CREAM), circ(100,82,6,GOLD),
       rect(40,92,120,8,2,CREAM)]+[door(x-1,114,12,40,NAVY2) for x in (65,88,112,135)]+[rect(x,100,9,54,2,CREAM) for x in (50,73,96,119,142)]+[
       rect(40,152,120,8,2,CREAM_D), rect(34,158,132,8,3,CREAM_D)]
# 14 observatory
H[14]=[sparkle(46,60,6,GOLD), sparkle(150,40,5,GOLD),
       rect(56,116,88,B-116,5,CREAM), rect(56,156,88,B-156,3,CREAM_D),
       path('M60 118 A40 40 0 0 1 140 118 Z',TEAL), path('M94 82 L106 82 L108 118 L92 118 Z',NAVY2),
       g([rect(93,40,14,46,5,STONE), rect(90,36,20,10,3,STONE_D)],'rotate(35 100 88)'),
       rect(54,114,92,8,3,TEAL_D), win(66,130,14,14), win(120,130,14,14), door(90,136,20,B-136,CORAL)]
# 15 fort: walls with merlons and two squat towers
H[15]=[crenel(52,110,96,6), rect(52,108,96,B-108,3,STONE)]+[line(54,y,146,y,STONE_D,2) for y in (124,142)]+[
       crenel(34,86,36,3,STONE_D), rect(34,84,36,B-84,4,STONE_D), crenel(130,86,36,3,STONE_D), rect(130,84,36,B-84,4,STONE_D),
       archwin(45,100,14,18,NAVY2), archwin(141,100,14,18,NAVY2),
       door(84,126,32,B-126,WOOD), line(100,130,100,B,WOOD_D,3), flag(52,80,CORAL,18), flag(148,80,TEAL,18)]
# 16 castle: keep, two towers with cones
H[16]=[rect(66,86,68,B-86,4,STONE), crenel(66,88,68,5),
       rect(34,92,30,B-92,4,STONE_D), path('M28 96 L49 54 L70 96 Z',CORAL), flag(49,56,GOLD,16),
       rect(136,92,30,B-92,4,STONE_D), path('M130 96 L151 54 L172 96 Z',CORAL), flag(151,56,GOLD,16),
       archwin(43,108,12,16), archwin(145,108,12,16), archwin(80,100,12,16), archwin(108,100,12,16),
       door(84,124,32,B-124,WOOD), line(84,134,116,134,WOOD_D,3), line(84,146,116,146,WOOD_D,3)]
# 17 grand castle: three towers and a tall keep with flags
H[17]=[rect(28,118,144,B-118,4,STONE_D), crenel(28,120,144,9,STONE_D),
       rect(36,88,26,B-88,4,STONE), path('M30 92 L49 56 L68 92 Z',TEAL), flag(49,58,CORAL,14),
       rect(138,88,26,B-88,4,STONE), path('M132 92 L151 56 L170 92 Z',TEAL), flag(151,58,CORAL,14),
       rect(74,62,52,B-62,4,STONE), crenel(74,64,52,4),
       rect(88,40,24,24,3,STONE), path('M82 44 L100 14 L118 44 Z',CORAL), circ(100,14,3,GOLD),
       archwin(93,72,14,18), archwin(80,98,12,16), archwin(108,98,12,16), archwin(43,100,12,16), archwin(145,100,12,16),
       door(86,128,28,B-128,WOOD), line(86,140,114,140,WOOD_D,3)]
# 18 domed palace
H[18]=[rect(30,112,140,B-112,4,CREAM), rect(30,156,140,B-156,3,CREAM_D), rect(26,106,148,8,3,CREAM_D)]+\
      [archwin(x,120,12,20) for x in (38,56,132,150)]+[
       rect(70,78,60,28,3,CREAM)]+[rect(x,82,6,22,2,CREAM_D) for x in (76,90,104,118)]+[
       path('M66 80 Q66 40 100 36 Q134 40 134 80 Z',GOLD), pl('M100 36 L100 80 M82 44 Q80 60 82 80 M118 44 Q120 60 118 80',GOLD_D,3),
       rect(96,22,8,14,3,GOLD), circ(100,20,4,CORAL),
       path('M72 108 L100 90 L128 108 Z',CREAM), door(88,124,24,B-124,TEAL), rect(84,158,32,8,2,STONE)]
# 19 fairytale castle
def tw(x,w,top,roof=TEAL,fl=None):
    m=x+w/2; r=[rect(x,top,w,B-top,3,CREAM), path(f'M{x-5} {top+3} L{m} {top-w*1.6} L{x+w+5} {top+3} Z',roof), archwin(m-5,top+10,10,14)]
    if fl: r.append(flag(m,top-w*1.6,fl,14))
    return r
H[19]=[rect(40,116,120,B-116,4,CREAM_D), crenel(40,118,120,8,CREAM_D)]+tw(30,20,106)+tw(150,20,106)+tw(56,22,90,CORAL)+tw(122,22,90,CORAL)+\
      [rect(80,72,40,B-72,4,CREAM)]+[path('M74 76 L100 20 L126 76 Z',TEAL), flag(100,22,GOLD,16), archwin(92,84,16,22)]+\
      tw(92,16,100)[:1]+[door(86,130,28,B-130,CORAL)]
H[19]=[rect(40,116,120,B-116,4,CREAM_D), crenel(40,118,120,8,CREAM_D)]+tw(30,20,106)+tw(150,20,106)+tw(56,22,90,CORAL)+tw(122,22,90,CORAL)+\
      [rect(80,72,40,B-72,4,CREAM), path('M74 76 L100 20 L126 76 Z',TEAL), flag(100,22,GOLD,16), archwin(92,84,16,22),
       archwin(84,112,10,14), archwin(106,112,10,14), door(88,134,24,B-134,CORAL)]
# 20 palace: wide, gold onion dome, towers, flags
def minaret(x):
    return [rect(x,70,16,B-70,3,CREAM), rect(x-3,88,22,6,2,GOLD), path(f'M{x-2} 72 Q{x+8} 50 {x+18} 72 Z',GOLD), line(x+8,56,x+8,44,OL,3), circ(x+8,42,3,CORAL), archwin(x+4,100,8,12)]
H[20]=[sparkle(30,40,6), sparkle(172,34,7),
       rect(18,120,164,B-120,4,CREAM), rect(18,156,164,B-156,3,CREAM_D), rect(14,114,172,8,3,GOLD)]+\
      [archwin(x,128,10,18) for x in (26,44,146,164)]+minaret(46)+minaret(138)+[
       rect(68,96,64,B-96,4,CREAM), rect(64,90,72,8,3,GOLD),
       path('M72 92 Q66 68 100 46 Q134 68 128 92 Z',GOLD), pl('M100 46 Q88 68 90 92 M100 46 Q112 68 110 92',GOLD_D,3),
       path('M100 46 Q96 38 100 28 Q104 38 100 46 Z',GOLD), circ(100,26,4,CORAL),
       archwin(76,104,12,18), archwin(112,104,12,18), door(86,124,28,B-124,TEAL), circ(100,110,5,CORAL),
       flag(26,114,CORAL,18), flag(174,114,TEAL,18), rect(82,160,36,6,2,STONE)]
for i,items in H.items():
    write(f'houses/house{i:02d}.svg', backdrop()+items)
