'''
The ZEPH sensor line: frames between the display (229) and its attitude
(230) and compass (228) sensors, 19200 baud 8N1, stacked on the uart
decoder (rx: towards the display, tx: from it).

Each frame is 0x82, address, length, body, checksum, 0x83; the display's
transmissions start with its claim byte 229. The decoder shows each frame's
kind and meaning, its fields at their bytes, and what is wrong with a bad
frame (bad checksum, missing end byte, cut short), as the link monitor of
zeph-line says them.
'''

from .pd import Decoder
