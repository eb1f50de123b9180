# Writes the game's pictures (assets/art) as small flat SVG files: python3 tools/art/houses.py etc.
# helpers for writing small flat SVG files
import os
NAVY='#1B2A4A'; NAVY2='#24325A'; CARD='#2F4175'; CARD_L='#3D5290'
CREAM='#FFF8E7'; CREAM_D='#EADBB8'; CORAL='#FF7A59'; CORAL_D='#D95A3C'
GOLD='#FFC93C'; GOLD_D='#E0A21E'; TEAL='#4FB3BF'; TEAL_D='#35909C'
LEAF='#A8CB5E'; LEAF_D='#86A843'; RED='#E04B4B'; RED_D='#B73636'; WHITE='#FFFFFF'
WOOD='#C98A55'; WOOD_D='#A06A3E'; STONE='#CBD2E0'; STONE_D='#9AA3BA'
OL=NAVY; W=4
ROOT=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'art')

def _a(k):
    return k.rstrip('_').replace('_','-')
def el(tag, **kw):
    s=' '.join(f'{_a(k)}="{v}"' for k,v in kw.items() if v is not None)
    return f'<{tag} {s}/>'
def o(kw, outline=True, w=None):
    if outline and 'stroke' not in kw:
        kw['stroke']=OL; kw['stroke_width']=w or W
        kw.setdefault('stroke_linejoin','round'); kw.setdefault('stroke_linecap','round')
    return kw
def rect(x,y,w,h,rx=4,fill=CREAM,outline=True,**kw):
    return el('rect',x=x,y=y,width=w,height=h,rx=rx,fill=fill,**o(kw,outline))
def circ(cx,cy,r,fill=CREAM,outline=True,**kw):
    return el('circle',cx=cx,cy=cy,r=r,fill=fill,**o(kw,outline))
def ell(cx,cy,rx,ry,fill=CREAM,outline=True,**kw):
    return el('ellipse',cx=cx,cy=cy,rx=rx,ry=ry,fill=fill,**o(kw,outline))
def poly(pts,fill=CREAM,outline=True,**kw):
    if not isinstance(pts,str): pts=' '.join(f'{x},{y}' for x,y in pts)
    return el('polygon',points=pts,fill=fill,**o(kw,outline))
def path(d,fill=CREAM,outline=True,**kw):
    return el('path',d=d,fill=fill,**o(kw,outline))
def line(x1,y1,x2,y2,stroke=OL,w=W,**kw):
    return el('line',x1=x1,y1=y1,x2=x2,y2=y2,stroke=stroke,stroke_width=w,stroke_linecap='round',**kw)
def pl(d,stroke=OL,w=W,**kw):
    return el('path',d=d,fill='none',stroke=stroke,stroke_width=w,stroke_linecap='round',stroke_linejoin='round',**kw)
def g(items,transform=None,**kw):
    kw2={'transform':transform}; kw2.update(kw)
    s=' '.join(f'{_a(k)}="{v}"' for k,v in kw2.items() if v is not None)
    return f'<g {s}>'+''.join(items)+'</g>' if s else '<g>'+''.join(items)+'</g>'
def write(rel, items, vb='0 0 200 200'):
    p=os.path.join(ROOT,rel); os.makedirs(os.path.dirname(p),exist_ok=True)
    body='\n'.join('  '+i for i in items)
    with open(p,'w') as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{vb}">\n{body}\n</svg>\n')
# common pieces
def win(x,y,w=14,h=16,fill=GOLD,rx=3):
    return rect(x,y,w,h,rx,fill)
def archwin(x,y,w=14,h=20,fill=GOLD):
    r=w/2
    return path(f'M{x} {y+h} V{y+r} A{r} {r} 0 0 1 {x+w} {y+r} V{y+h} Z',fill)
def door(x,y,w=18,h=26,fill=NAVY2):
    return archwin(x,y,w,h,fill)
def flag(x,y,col=CORAL,h=22):
    return line(x,y,x,y-h,w=3)+path(f'M{x} {y-h} L{x+16} {y-h+5} L{x} {y-h+10} Z',col,w=3)
def crenel(x,y,w,n,fill=STONE,h=8):
    # a row of merlons standing on y
    step=w/(2*n-1); out=[]
    for i in range(n):
        out.append(rect(round(x+2*i*step,1),y-h,round(step,1),h+2,2,fill))
    return ''.join(out)
def star5(cx,cy,R,r=None):
    import math
    r=r or R*0.48; pts=[]
    for i in range(10):
        a=-math.pi/2+i*math.pi/5; rr=R if i%2==0 else r
        pts.append((round(cx+rr*math.cos(a),1),round(cy+rr*math.sin(a),1)))
    return pts
def sparkle(cx,cy,s,fill=GOLD,outline=False):
    return path(f'M{cx} {cy-s} Q{cx} {cy} {cx+s} {cy} Q{cx} {cy} {cx} {cy+s} Q{cx} {cy} {cx-s} {cy} Q{cx} {cy} {cx} {cy-s} Z',fill,outline)
def backdrop(ground=LEAF, ground_d=LEAF_D):
    items=[circ(100,100,94,CARD,False), circ(100,100,94,'none',False,stroke=WHITE,stroke_opacity=0.12,stroke_width=4),
           circ(100,88,70,CARD_L,False,opacity=0.45),
           sparkle(40,52,5,CREAM), sparkle(162,44,4,CREAM), circ(150,70,2,CREAM,False), circ(52,84,2,CREAM,False)]
    if ground:
        items+= [ell(100,170,78,16,ground_d,False), ell(100,166,76,14,ground)]
    else:
        items+= [ell(100,170,62,10,NAVY2,False)]
    return items
