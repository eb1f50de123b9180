import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib import *
L={}
# 21 bookcase
books=[]
import itertools
cols=[CORAL,TEAL,GOLD,RED,LEAF,CREAM,TEAL_D,CORAL]
def shelf(y,seq,x0=56):
    out=[]; x=x0
    for i,(w,h) in enumerate(seq):
        c=cols[(i*3+y)%len(cols)]
        out.append(rect(x,y-h,w,h,2,c,stroke_width=3)); out.append(line(x+3,y-h+6,x+w-3,y-h+6,OL,2) if w>9 else '')
        x+=w+1
    return out
L[21]=[rect(46,36,108,132,6,WOOD), rect(54,44,92,116,3,WOOD_D),
       line(52,84,148,84,WOOD,7), line(52,124,148,124,WOOD,7)]+\
      shelf(81,[(10,30),(12,34),(9,28),(14,34),(10,30)])+[g([rect(118,55,10,28,2,GOLD,stroke_width=3)],'rotate(14 118 81)')]+\
      shelf(121,[(12,32),(9,30),(10,34),(14,28)])+[rect(106,108,30,12,2,CORAL,stroke_width=3), rect(110,98,24,10,2,TEAL,stroke_width=3)]+\
      shelf(157,[(9,30),(12,32),(10,28),(13,34),(11,30),(10,26)])+[rect(42,160,116,10,4,WOOD)]
# 22 open book with sparkles
L[22]=[sparkle(100,38,10,GOLD), sparkle(62,56,6,GOLD), sparkle(140,52,7,GOLD),
       path('M28 80 Q64 70 100 88 Q136 70 172 80 L172 150 Q136 140 100 158 Q64 140 28 150 Z',CORAL),
       path('M36 72 Q70 62 100 80 L100 148 Q70 132 36 140 Z',CREAM), path('M164 72 Q130 62 100 80 L100 148 Q130 132 164 140 Z',CREAM),
       pl('M46 88 Q70 82 90 92 M46 102 Q70 96 90 106 M46 116 Q70 110 90 120',CREAM_D,4),
       pl('M154 88 Q130 82 110 92 M154 102 Q130 96 110 106 M154 116 Q130 110 110 120',CREAM_D,4),
       line(100,80,100,150,OL,4)]
# 23 library rotunda with teal dome and book above the door
L[23]=[rect(44,110,112,56,4,CREAM), rect(40,104,120,8,3,CREAM_D), rect(36,158,128,10,3,CREAM_D),
       rect(66,78,68,28,3,CREAM)]+[rect(x,82,6,22,2,CREAM_D) for x in (72,86,108,122)]+[
       path('M62 80 Q62 38 100 34 Q138 38 138 80 Z',TEAL), pl('M100 34 V80 M80 42 Q76 60 80 80 M120 42 Q124 60 120 80',TEAL_D,3),
       circ(100,30,5,GOLD)]+[archwin(x,118,12,22) for x in (52,136)]+[
       door(84,126,32,32,NAVY2), path('M86 112 Q93 108 100 112 Q107 108 114 112 L114 122 Q107 118 100 122 Q93 118 86 122 Z',GOLD,stroke_width=3),
       line(100,112,100,122,OL,2)]
# 24 scrolls: two crossed scrolls with a ribbon
def scroll(rot,col):
    return g([rect(58,86,84,30,4,CREAM), pl('M70 96 H130 M70 106 H116',CREAM_D,4),
              ell(56,101,8,20,CREAM_D), ell(144,101,8,20,CREAM_D), rect(44,97,8,8,3,col), rect(148,97,8,8,3,col)],f'rotate({rot} 100 101)')
L[24]=[scroll(-28,CORAL), scroll(28,TEAL),
       path('M92 100 L80 140 L90 136 L96 146 L100 108 Z',RED), path('M108 100 L120 140 L110 136 L104 146 L100 108 Z',RED),
       circ(100,102,11,GOLD), circ(100,102,5,GOLD_D,False)]
# 25 globe on a stand
L[25]=[path('M100 152 L100 164',WOOD,stroke_width=6), rect(70,158,60,10,5,WOOD),
       path('M52 120 A52 52 0 0 0 152 98',fill='none',stroke=OL,stroke_width=12,stroke_linecap='round'),
       path('M52 120 A52 52 0 0 0 152 98',fill='none',stroke=GOLD,stroke_width=6,stroke_linecap='round'),
       circ(100,96,44,TEAL),
       path('M72 70 Q86 62 96 72 Q92 86 100 92 Q96 104 84 100 Q76 110 70 102 Q62 86 72 70 Z',LEAF,stroke_width=3),
       path('M112 62 Q128 62 134 78 Q122 84 118 76 Q108 76 112 62 Z',LEAF,stroke_width=3),
       path('M110 106 Q126 100 132 112 Q126 128 112 128 Q104 118 110 106 Z',LEAF,stroke_width=3),
       path('M74 76 Q78 72 84 74',fill='none',stroke=WHITE,stroke_width=4,stroke_linecap='round',opacity=0.6,outline=False),
       circ(100,44,4,GOLD), circ(100,148,4,GOLD)]
# 26 lamp of knowledge on a book
L[26]=[pl('M100 14 V6 M72 30 L66 24 M128 30 L134 24 M64 54 H56 M136 54 H144',GOLD,5),
       path('M100 26 Q116 46 108 62 Q100 70 92 62 Q84 46 100 26 Z',CORAL), path('M100 42 Q108 54 104 62 Q100 66 96 62 Q92 54 100 42 Z',GOLD,outline=False),
       path('M54 98 Q60 82 100 80 Q140 82 148 98 Q150 116 124 120 L76 120 Q50 116 54 98 Z',GOLD),
       path('M146 94 Q172 90 168 74',fill='none',stroke=OL,stroke_width=10,stroke_linecap='round'),
       path('M146 94 Q172 90 168 74',fill='none',stroke=GOLD,stroke_width=4,stroke_linecap='round'),
       path('M58 96 Q40 96 28 84 L34 80 Q46 88 60 90 Z',GOLD), rect(92,66,16,16,4,GOLD_D), pl('M66 100 Q100 108 136 100',GOLD_D,4),
       rect(74,118,52,8,3,GOLD_D),
       rect(44,126,112,18,4,TEAL), rect(50,130,100,10,2,CREAM,stroke_width=3), rect(38,142,124,18,4,CORAL), rect(44,146,112,10,2,CREAM,stroke_width=3)]
for i,items in L.items():
    write(f'houses/house{i}.svg', backdrop(ground=None)+items)
