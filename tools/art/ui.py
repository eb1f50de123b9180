import os, sys, math; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib
from lib import *
lib.W=6
T=6
U={}
U['diamond']=[poly([(56,40),(144,40),(180,82),(100,172),(20,82)],TEAL),
   poly([(56,40),(80,82),(20,82)],'#8FD6DE',stroke_width=4), poly([(144,40),(120,82),(180,82)],TEAL_D,stroke_width=4),
   poly([(80,82),(100,40),(120,82)],'#8FD6DE',stroke_width=4), poly([(20,82),(80,82),(100,172)],'#7CCBD4',stroke_width=4),
   poly([(120,82),(180,82),(100,172)],TEAL_D,stroke_width=4),
   poly([(56,40),(144,40),(180,82),(100,172),(20,82)],'none'), sparkle(60,56,8,WHITE)]
U['gift_box']=[rect(36,92,128,82,10,CORAL), rect(26,70,148,30,10,CORAL), rect(36,100,128,10,0,CORAL_D,False),
   rect(88,70,24,104,4,GOLD),
   path('M100 70 Q70 30 54 44 Q44 58 100 70 Z',GOLD), path('M100 70 Q130 30 146 44 Q156 58 100 70 Z',GOLD),
   circ(100,68,10,GOLD_D)]
U['star']=[poly(star5(100,106,88),GOLD_D,stroke_linejoin='round'), poly(star5(100,100,84),GOLD,stroke_linejoin='round'),
   ell(80,78,10,6,WHITE,False,opacity=0.6,transform='rotate(-35 80 78)')]
U['star_empty']=[poly(star5(100,100,84),NAVY2,stroke='#5A6FA8',stroke_width=8,stroke_linejoin='round')]
U['lock']=[path('M62 92 V66 Q62 28 100 28 Q138 28 138 66 V92',fill='none',stroke=OL,stroke_width=26,stroke_linecap='round'),
   path('M62 92 V66 Q62 28 100 28 Q138 28 138 66 V92',fill='none',stroke=STONE,stroke_width=14,stroke_linecap='round'),
   rect(38,84,124,92,16,GOLD), rect(38,154,124,22,10,GOLD_D,False), rect(38,84,124,92,16,'none'),
   circ(100,120,12,NAVY), rect(94,124,12,26,5,NAVY,False)]
U['done']=[circ(100,104,84,LEAF_D,False), circ(100,98,84,LEAF), pl('M58 100 L88 130 L144 70',WHITE,22)]
# confetti: scattered bits in the palette
bits=[]
import random
random.seed(7)
cols=[CORAL,GOLD,TEAL,LEAF,RED,CREAM]
spots=[(30,40),(78,22),(140,30),(176,60),(54,84),(112,70),(160,112),(26,122),(86,124),(132,156),(56,170),(178,168),(100,180),(20,80),(122,110)]
for i,(x,y) in enumerate(spots):
    c=cols[i%len(cols)]; a=random.randint(0,170)
    k=i%3
    if k==0: bits.append(g([rect(x-14,y-7,28,14,4,c,stroke_width=4)],f'rotate({a} {x} {y})'))
    elif k==1: bits.append(circ(x,y,10,c,stroke_width=4))
    else: bits.append(g([pl(f'M{x-16} {y} Q{x-8} {y-12} {x} {y} Q{x+8} {y+12} {x+16} {y}',OL,13), pl(f'M{x-16} {y} Q{x-8} {y-12} {x} {y} Q{x+8} {y+12} {x+16} {y}',c,6)],f'rotate({a} {x} {y})'))
U['confetti']=bits
# fireworks: a burst of rays with tips
fw=[]
for i in range(12):
    a=i*math.pi/6; c=[GOLD,CORAL,TEAL][i%3]
    x1=100+30*math.cos(a); y1=100+30*math.sin(a); x2=100+76*math.cos(a); y2=100+76*math.sin(a)
    fw.append(line(round(x1,1),round(y1,1),round(x2,1),round(y2,1),OL,14)); fw.append(line(round(x1,1),round(y1,1),round(x2,1),round(y2,1),c,7))
    fw.append(circ(round(100+88*math.cos(a),1),round(100+88*math.sin(a),1),6,c,stroke_width=3))
for i in range(12):
    a=i*math.pi/6+math.pi/12
    fw.append(circ(round(100+54*math.cos(a),1),round(100+54*math.sin(a),1),4,CREAM,False))
fw.append(sparkle(100,100,22,CREAM)); fw.append(sparkle(100,100,22,'none',True))
U['fireworks']=fw
U['hint']=[pl('M100 8 V20 M38 34 L47 43 M162 34 L153 43 M20 94 H32 M168 94 H180',GOLD,10),
   path('M100 28 Q150 28 152 80 Q152 106 130 124 L126 142 L74 142 L70 124 Q48 106 48 80 Q50 28 100 28 Z',GOLD),
   path('M78 56 Q88 46 100 46',fill='none',stroke=WHITE,stroke_width=9,stroke_linecap='round',opacity=0.8,outline=False),
   pl('M86 140 L86 112 Q100 100 114 112 L114 140',GOLD_D,5),
   rect(72,140,56,16,6,STONE), rect(76,154,48,16,6,STONE_D), rect(88,168,24,14,6,NAVY2)]
def arrowhead(x,y,d,c):
    return poly([(x,y-20),(x+26*d,y),(x,y+20)],c)
U['shuffle']=[pl('M24 140 H58 Q100 140 104 100 Q108 60 140 60 H150',OL,28), pl('M24 140 H58 Q100 140 104 100 Q108 60 140 60 H150',CREAM,14),
   arrowhead(148,60,1,CREAM),
   pl('M24 60 H58 Q78 60 88 80 M116 120 Q126 140 140 140 H150',OL,28), pl('M24 60 H58 Q78 60 88 80 M116 120 Q126 140 140 140 H150',CREAM,14),
   arrowhead(148,140,1,CREAM)]
U['video']=[rect(20,38,160,114,18,TEAL), rect(32,50,136,90,10,NAVY2,stroke_width=4), rect(70,152,60,12,4,STONE_D), rect(50,162,100,14,7,STONE),
   path('M86 70 L128 95 L86 120 Z',CORAL,stroke_width=5)]
U['ask_friend']=[path('M20 52 Q20 28 44 28 H108 Q132 28 132 52 V84 Q132 108 108 108 H62 L38 128 L42 108 Q20 104 20 84 Z',TEAL),
   circ(52,68,7,WHITE,False), circ(76,68,7,WHITE,False), circ(100,68,7,WHITE,False),
   path('M180 104 Q180 82 158 82 H96 Q72 82 72 104 V134 Q72 156 96 156 H132 L160 176 L156 156 Q180 154 180 134 Z',CORAL),
   path('M126 110 Q126 100 116 100 Q106 100 106 112 Q106 126 126 138 Q146 126 146 112 Q146 100 136 100 Q126 100 126 110 Z',WHITE,False)]
gear=[]
for i in range(8):
    a=i*45
    gear.append(g([rect(86,14,28,40,8,STONE)],f'rotate({a} 100 100)'))
U['settings']=gear+[circ(100,100,62,STONE), circ(100,100,62,'none')]+[g([rect(86,14,28,40,8,'none')],f'rotate({i*45} 100 100)') for i in []]+[circ(100,100,24,NAVY2), circ(100,100,44,'none',stroke=STONE_D,stroke_width=8)]
U['settings']=gear+[circ(100,100,62,STONE,stroke='none'), circ(100,100,42,'none',False,stroke=STONE_D,stroke_width=8), circ(100,100,22,NAVY2)]
U['language']=[circ(100,100,80,TEAL), pl('M20 100 H180 M100 20 Q56 60 56 100 Q56 140 100 180 Q144 140 144 100 Q144 60 100 20 M100 20 V180 M32 60 H168 M32 140 H168',CREAM,6),
   circ(100,100,80,'none')]
U['messages']=[rect(18,44,164,116,16,CREAM), path('M22 56 L100 116 L178 56',fill='none',stroke=OL,stroke_width=6,stroke_linejoin='round',stroke_linecap='round'),
   pl('M22 152 L78 102 M178 152 L122 102',CREAM_D,6), circ(100,114,16,RED), path('M100 108 Q96 104 93 107 Q90 111 100 120 Q110 111 107 107 Q104 104 100 108 Z',WHITE,False)]
U['share']=[pl('M56 100 L140 52 M56 100 L140 148',OL,22), pl('M56 100 L140 52 M56 100 L140 148',CREAM,10),
   circ(52,100,28,TEAL), circ(144,50,28,CORAL), circ(144,150,28,GOLD)]
U['back']=[pl('M60 70 H124 Q168 70 168 112 Q168 154 124 154 H84',OL,34), pl('M60 70 H124 Q168 70 168 112 Q168 154 124 154 H84',CREAM,20),
   poly([(76,30),(24,70),(76,110)],CREAM,stroke_width=7)]
U['rankings']=[rect(70,110,60,66,6,GOLD), rect(20,134,52,42,6,STONE), rect(128,148,52,28,6,CORAL),
   poly(star5(100,140,16),CREAM,stroke_width=4), circ(46,154,7,CREAM,stroke_width=4), circ(154,162,6,CREAM,stroke_width=4),
   path('M74 20 H126 V44 Q126 74 100 78 Q74 74 74 44 Z',GOLD), pl('M74 30 Q54 30 58 48 Q62 60 78 60 M126 30 Q146 30 142 48 Q138 60 122 60',GOLD,6),
   rect(94,78,12,14,2,GOLD_D), rect(80,90,40,12,4,GOLD_D)]
spk=[path('M22 76 H52 L96 36 V164 L52 124 H22 Z',CREAM)]
U['sound_on']=spk+[pl('M118 72 Q134 100 118 128 M138 50 Q168 100 138 150',OL,20), pl('M118 72 Q134 100 118 128 M138 50 Q168 100 138 150',CREAM,10)]
U['sound_off']=spk+[pl('M120 72 L172 128 M172 72 L120 128',OL,26), pl('M120 72 L172 128 M172 72 L120 128',RED,14)]
U['close']=[circ(100,104,80,RED_D,False), circ(100,100,80,RED), pl('M70 70 L130 130 M130 70 L70 130',WHITE,20)]
def arrow(d):
    pts=[(40,84),(104,84),(104,42),(166,100),(104,158),(104,116),(40,116)]
    if d<0: pts=[(200-x,y) for x,y in pts]
    return [poly([(x,y+6) for x,y in pts],GOLD_D,False), poly(pts,GOLD,stroke_width=7)]
U['arrow_right']=arrow(1); U['arrow_left']=arrow(-1)
# The rankings' place arrows: green up for a better place, red down for a worse one.
def place_arrow(up, fill, shade):
    pts=[(80,166),(80,100),(36,100),(100,30),(164,100),(120,100),(120,166)]
    if not up: pts=[(x,200-y) for x,y in pts]
    return [poly([(x,y+6) for x,y in pts],shade,False), poly(pts,fill,stroke_width=7)]
U['rank_up']=place_arrow(True,LEAF,LEAF_D); U['rank_down']=place_arrow(False,RED,RED_D)
U['play']=[circ(100,104,84,LEAF_D,False), circ(100,100,84,LEAF), path('M80 58 Q80 50 88 54 L144 94 Q150 100 144 106 L88 146 Q80 150 80 142 Z',WHITE)]
# The first-run guide's pointing hand; the fingertip sits at (86, 16).
U['hand']=[path('M64 124 Q40 100 28 114 Q20 128 38 144 L70 172 Z',CREAM),
   path('M60 96 Q60 84 74 84 H150 Q166 84 166 100 V144 Q166 188 122 188 H100 Q62 188 58 152 Z',CREAM),
   rect(104,86,26,44,13,CREAM), rect(128,90,24,42,12,CREAM), rect(148,98,20,38,10,CREAM),
   rect(70,16,32,108,16,CREAM), pl('M76 30 Q86 24 96 30',CREAM_D,5)]


def rounded_inside(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1e-6


def clipped_stripes(x0, y0, x1, y1, r, gap):
    """Diagonal stripes cut to a rounded square (the picture renderer has no clip paths)."""
    out = []
    for k in range(-int((y1 - y0) / gap), int((x1 - x0) / gap) + 2):
        # The line y = x - k*gap (from top-left down to bottom-right), sampled to find the part
        # inside the rounded square; the shape is convex, so that part is one segment.
        inside = [t for t in [i * 0.5 for i in range(int((x1 - x0) * 2) + 1)]
                  if rounded_inside(x0 + t, y0 + t - k * gap, x0, y0, x1, y1, r)]
        if len(inside) > 1:
            a, b = inside[0], inside[-1]
            out.append(f'<line x1="{x0 + a}" y1="{y0 + a - k * gap}" x2="{x0 + b}" y2="{y0 + b - k * gap}" '
                       f'stroke="#E9A81E" stroke-width="13" stroke-linecap="butt"/>')
    return out


# The hinted answer box of the high-contrast look: light, striped and edged, so it differs from
# the dark solved box by lightness and pattern, not only by hue.
# The solved answer box of the high-contrast look: near-black with a bright leaf edge, so it
# stands out from the navy screen around it and from the light hinted box.
U['box_solved']=[rect(4,4,192,192,34,'#0B1020',False), rect(9,9,182,182,30,'none',stroke=LEAF,stroke_width=12)]
U['box_hinted']=[rect(4,4,192,192,34,'#FFE9A6',False)]+clipped_stripes(4,4,196,196,34,44)+[
   rect(6,6,188,188,32,'none',stroke=NAVY,stroke_width=10)]
# exit: an open door with an arrow leaving through it
U['exit']=[rect(34,22,96,156,10,STONE), rect(48,36,68,128,6,NAVY2,stroke_width=4),
   poly([(48,36),(96,52),(96,176),(48,164)],CORAL,stroke_width=5), circ(86,112,6,GOLD,stroke_width=3),
   pl('M116 100 H170',OL,26), pl('M116 100 H170',CREAM,12), poly([(160,72),(190,100),(160,128)],CREAM,stroke_width=6)]
# games: four tiles, the shelf of the maker's other games
U['games']=[rect(24,24,68,68,14,CORAL), rect(108,24,68,68,14,TEAL), rect(24,108,68,68,14,GOLD), rect(108,108,68,68,14,LEAF)]
# copy: two pages, one over the other
U['copy']=[rect(30,20,100,126,12,CREAM_D), rect(70,54,100,126,12,CREAM),
   pl('M90 92 H150 M90 116 H150 M90 140 H132',STONE_D,8)]
# info: the info depot, an "i" on a teal disc
U['info']=[circ(100,104,82,TEAL_D,False), circ(100,100,82,TEAL), circ(100,56,14,CREAM),
   rect(86,82,28,80,10,CREAM)]
for k,v in U.items():
    write(f'ui/{k}.svg', v)
