import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib
from lib import *
SKIN=['#F6D2B0','#E8B48C','#C98A5E','#8E5A3C']
HAIR=['#4A3326','#E0A21E','#C8553A','#2A1E1A','#8A5A3C']
def motif(m,cx,cy):
    if m=='tulip':
        return [pl(f'M{cx} {cy+2} V{cy+11}',LEAF_D,3), path(f'M{cx-7} {cy-7} L{cx-3} {cy-2} L{cx} {cy-8} L{cx+3} {cy-2} L{cx+7} {cy-7} Q{cx+8} {cy+4} {cx} {cy+4} Q{cx-8} {cy+4} {cx-7} {cy-7} Z',RED,stroke_width=2.5)]
    if m=='cup':
        return [pl(f'M{cx+6} {cy-2} Q{cx+12} {cy-2} {cx+10} {cy+3} Q{cx+8} {cy+6} {cx+5} {cy+5}',OL,2.5),
                path(f'M{cx-9} {cy-5} H{cx+7} Q{cx+7} {cy+7} {cx-1} {cy+7} Q{cx-9} {cy+7} {cx-9} {cy-5} Z',TEAL,stroke_width=2.5), rect(cx-12,cy+7,22,4,2,TEAL_D,stroke_width=2.5)]
    if m=='pretzel':
        d=f'M{cx-4} {cy+9} Q{cx-12} {cy+2} {cx-8} {cy-6} Q{cx-3} {cy-11} {cx+2} {cy-4} L{cx+4} {cy+9} M{cx+4} {cy+9} Q{cx+12} {cy+2} {cx+8} {cy-6} Q{cx+3} {cy-11} {cx-2} {cy-4} L{cx-4} {cy+9}'
        return [pl(d,OL,7), pl(d,WOOD,3.5)]
    if m=='dome':
        return [pl(f'M{cx} {cy-13} V{cy-8}',OL,2.5), path(f'M{cx} {cy-9} Q{cx-2} {cy-5} {cx-8} {cy} Q{cx-10} {cy+5} {cx-6} {cy+6} H{cx+6} Q{cx+10} {cy+5} {cx+8} {cy} Q{cx+2} {cy-5} {cx} {cy-9} Z',GOLD,stroke_width=2.5),
                rect(cx-7,cy+6,14,6,1.5,RED,stroke_width=2.5)]
    if m=='sun':
        import math
        rays=' '.join(f'M{cx+8*math.cos(a*math.pi/4):.1f} {cy+8*math.sin(a*math.pi/4):.1f} L{cx+12*math.cos(a*math.pi/4):.1f} {cy+12*math.sin(a*math.pi/4):.1f}' for a in range(8))
        return [pl(rays,GOLD_D,3), circ(cx,cy,6,GOLD,stroke_width=2.5)]
def badge(m,cx=100,cy=170):
    return [circ(cx,cy,16,WHITE,stroke_width=3.5)]+motif(m,cx,cy)
def body(shirt,skin):
    return [rect(88,118,24,22,8,skin), path('M46 182 Q48 142 100 136 Q152 142 154 182 Q128 194 100 194 Q72 194 46 182 Z',shirt),
            path('M86 138 L100 152 L114 138',fill='none',stroke=OL,stroke_width=4,stroke_linejoin='round',stroke_linecap='round')]
def face(skin, eyes='happy', mouth='open'):
    f=[circ(100,90,40,skin), circ(60,94,8,skin), circ(140,94,8,skin),
       circ(78,104,7,CORAL,False,opacity=0.45), circ(122,104,7,CORAL,False,opacity=0.45)]
    if eyes=='happy': f.append(pl('M76 92 Q84 82 92 92 M108 92 Q116 82 124 92',OL,5))
    elif eyes=='dots': f+= [ell(84,88,5,7,OL,False), ell(116,88,5,7,OL,False), circ(86,85,2,WHITE,False), circ(118,85,2,WHITE,False)]
    elif eyes=='wink': f+= [ell(84,88,5,7,OL,False), circ(86,85,2,WHITE,False), pl('M108 90 Q116 82 124 90',OL,5)]
    elif eyes=='glasses': f+= [circ(84,90,11,'none',stroke_width=4), circ(116,90,11,'none',stroke_width=4), line(95,90,105,90,OL,4), circ(84,90,4,OL,False), circ(116,90,4,OL,False)]
    if mouth=='open': f+= [path('M84 104 Q100 104 116 104 Q114 124 100 124 Q86 124 84 104 Z',RED_D,stroke_width=4), path('M92 118 Q100 112 108 118 Q104 122 100 122 Q96 122 92 118 Z',CORAL,False)]
    elif mouth=='grin': f+= [path('M82 104 Q100 110 118 104 Q112 122 100 122 Q88 122 82 104 Z',WHITE,stroke_width=4)]
    elif mouth=='smile': f.append(pl('M86 106 Q100 118 114 106',OL,5))
    return f
def head1(L):  # party hat, short hair, eyes closed with joy
    sk=SKIN[L['i']%4]; h=HAIR[L['i']%5]
    return [path('M62 84 Q62 48 100 48 Q138 48 138 84 Q128 66 100 64 Q72 66 62 84 Z',h)]+face(sk,'happy','open')+[
            path('M74 58 L104 10 L128 54 Q100 66 74 58 Z',L['acc']), circ(94,38,4,WHITE,False), circ(108,46,4,WHITE,False), circ(102,24,3,WHITE,False),
            circ(104,10,9,L['acc2'])]
def head2(L):  # long hair with a bow, holds up a trophy
    sk=SKIN[(L['i']+1)%4]; h=HAIR[(L['i']+2)%5]
    return [path('M56 130 Q48 60 100 46 Q152 60 144 130 Q140 140 128 134 L72 134 Q60 140 56 130 Z',h)]+face(sk,'dots','grin')+[
            path('M62 86 Q70 52 100 52 Q130 52 138 86 Q118 70 100 66 Q80 72 62 86 Z',h),
            path('M118 50 L134 40 L136 60 Z',L['acc']), path('M118 50 L102 40 L104 60 Z',L['acc'],transform='translate(26 0) scale(1 1)') if False else path('M126 52 L140 40 L144 60 Z',L['acc']),
            ]
def trophy(x,y,s=1):
    return g([path('M-18 -22 H18 V-8 Q18 12 0 14 Q-18 12 -18 -8 Z',GOLD,stroke_width=4), pl('M-18 -16 Q-30 -16 -28 -6 Q-26 2 -16 2 M18 -16 Q30 -16 28 -6 Q26 2 16 2',OL,4),
              rect(-4,14,8,8,2,GOLD_D,stroke_width=3), rect(-12,22,24,8,3,GOLD_D,stroke_width=3), sparkle(0,-8,6,WHITE)],f'translate({x} {y}) scale({s})')
def head2(L):
    sk=SKIN[(L['i']+1)%4]; h=HAIR[(L['i']+2)%5]
    return [path('M56 128 Q46 58 100 46 Q154 58 144 128 Q136 136 126 130 L74 130 Q64 136 56 128 Z',h)]+face(sk,'dots','grin')+[
            path('M62 84 Q68 52 100 52 Q132 52 138 84 Q120 66 100 64 Q82 68 62 84 Z',h),
            path('M120 52 L104 40 L106 62 Z',L['acc']), path('M120 52 L136 40 L138 62 Z',L['acc']), circ(120,52,6,L['acc2'])]
def head3(L):  # curly hair, glasses, laughing, confetti
    sk=SKIN[(L['i']+2)%4]; h=HAIR[(L['i']+3)%5]
    curls=[circ(x,y,13,h) for x,y in ((66,70),(78,56),(94,50),(110,50),(124,56),(136,70))]
    return curls+face(sk,'glasses','open')+[circ(84,56,9,h,stroke_width=3.5), circ(100,52,10,h,stroke_width=3.5), circ(116,56,9,h,stroke_width=3.5),
            g([rect(-7,-4,14,8,2,L['acc'],stroke_width=3)],'translate(36 50) rotate(30)'), g([rect(-7,-4,14,8,2,L['acc2'],stroke_width=3)],'translate(164 60) rotate(-25)'),
            circ(30,90,5,GOLD,stroke_width=3), circ(170,96,5,L['acc'],stroke_width=3), sparkle(52,30,8,GOLD), sparkle(152,28,7,L['acc2'])]
def head4(L):  # crown and a wink
    sk=SKIN[(L['i']+3)%4]; h=HAIR[(L['i']+4)%5]
    return [path('M60 92 Q58 54 100 52 Q142 54 140 92 Q132 70 100 68 Q68 70 60 92 Z',h)]+face(sk,'wink','open')+[
            path('M70 64 L66 30 L84 46 L100 24 L116 46 L134 30 L130 64 Q100 58 70 64 Z',GOLD), circ(100,46,5,L['acc']), circ(80,54,3.5,L['acc2'],False), circ(120,54,3.5,L['acc2'],False),
            circ(66,30,4,GOLD), circ(100,24,4,GOLD), circ(134,30,4,GOLD)]
LANGS={'tr':dict(i=0,bg=RED,ring=CREAM,shirt=TEAL,acc=GOLD,acc2=TEAL,m='tulip'),
       'en':dict(i=1,bg=TEAL,ring=CREAM,shirt=CORAL,acc=CORAL,acc2=GOLD,m='cup'),
       'de':dict(i=2,bg=GOLD,ring=CREAM,shirt=RED,acc=RED,acc2=TEAL,m='pretzel'),
       'ru':dict(i=3,bg=CARD_L,ring=CREAM,shirt=RED,acc=RED,acc2=GOLD,m='dome'),
       'es':dict(i=4,bg=CORAL,ring=GOLD,shirt=TEAL,acc=TEAL,acc2=GOLD,m='sun')}
shirts={'tr':[TEAL,CORAL,GOLD,CARD_L],'en':[CORAL,LEAF,GOLD,RED],'de':[RED,TEAL,CORAL,LEAF],'ru':[RED,TEAL,GOLD,CORAL],'es':[TEAL,RED,LEAF,GOLD]}
for code,L in LANGS.items():
    for n,fn in enumerate((head1,head2,head3,head4),1):
        skin=SKIN[(L['i']+n-1)%4]
        items=[circ(100,100,94,L['bg'],False), circ(100,100,90,'none',False,stroke=L['ring'],stroke_width=6),
               circ(100,100,78,WHITE,False,opacity=0.14)]
        items+=body(shirts[code][n-1],skin)+fn(L)+badge(L['m'])
        if n==2: items.append(trophy(158,128,0.95))
        write(f'heads/heads_{code}_{n}.svg',items)
