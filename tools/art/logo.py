import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib
from lib import *
lib.W=5
def tile(x,y,s,rot,col=CREAM,dk=CREAM_D,inner='#E4C98E'):
    return g([rect(-s/2,-s/2+s*0.1,s,s,s*0.2,'#C9A35C'), rect(-s/2,-s/2,s,s*0.94,s*0.2,col),
              rect(-s*0.32,-s*0.3,s*0.64,s*0.56,s*0.1,'none',False,stroke=inner,stroke_width=max(3,s*0.05))],f'translate({x} {y}) rotate({rot})')
def quill(x,y,rot,vane,vane_d,light):
    return g([path('M0 -78 C30 -52 32 6 6 48 L0 62 L-6 48 C-32 6 -30 -52 0 -78 Z',vane),
              path('M0 -64 C18 -40 18 2 2 40',fill='none',stroke=light,stroke_width=4,stroke_linecap='round',outline=False),
              path('M-4 -30 L-18 -20 M-4 -10 L-20 0 M-4 10 L-16 18',fill='none',stroke=vane_d,stroke_width=4,stroke_linecap='round',outline=False),
              line(0,-70,0,70,'#7A2B1B',5), path('M0 62 L-6 76 L0 92 L6 76 Z',NAVY)],f'translate({x} {y}) rotate({rot})')
def logo(acc,acc_d,acc_l,ribbon,ribbon_d):
    it=[rect(8,26,384,148,74,NAVY2), rect(14,32,372,136,68,CARD,False), rect(14,32,372,136,68,'none',False,stroke=acc,stroke_width=5),
        # ribbon tails behind the medallion
        path('M96 118 L60 118 L72 136 L60 154 L120 154 Z',ribbon_d), path('M304 118 L340 118 L328 136 L340 154 L280 154 Z',ribbon_d),
        rect(100,112,200,34,10,ribbon),
        tile(76,82,40,-10), tile(126,70,44,6), tile(274,70,44,-6), tile(324,82,40,10),
        circ(200,104,70,NAVY,False), circ(200,100,70,NAVY2), circ(200,100,60,'none',False,stroke=acc,stroke_width=7),
        tile(190,108,62,-9), g([quill(0,0,0,acc,acc_d,acc_l)],'translate(212 90) rotate(38) scale(0.78)'),
        sparkle(146,40,9,GOLD), sparkle(262,150,8,GOLD), sparkle(352,50,6,CREAM), sparkle(48,140,6,CREAM)]
    return it
write('logo/logo_tr.svg', logo(CORAL,CORAL_D,'#FFA27F',GOLD,GOLD_D), '0 0 400 200')
write('logo/logo_en.svg', logo(TEAL,TEAL_D,'#8FD6DE',GOLD,GOLD_D), '0 0 400 200')
