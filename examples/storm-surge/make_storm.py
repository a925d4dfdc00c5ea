#!/usr/bin/env python3
"""Writes the storm of this example in the Oceanweather format: storm.win (wind), storm.pre
(pressure) and storm.xy (the nodes in the case's coordinates).

A low of 975 mbar crosses the bay from the south-west to the north-east in 12 hours. Its pressure
follows a Holland profile, p = pc + dp exp(-(R/r)^B), and its wind the matching gradient-wind shape,
V = Vmax sqrt((R/r)^B exp(1 - (R/r)^B)), blowing anticlockwise round the centre (northern
hemisphere) and turned 20 degrees in towards it. Edit the numbers below and run it again to make
another storm: python3 make_storm.py
"""
import math

NODES_X = [-5000.0 + 5000.0 * i for i in range(9)]   # 9 nodes a row, west to east (m)
NODES_Y = [-5000.0 + 5000.0 * j for j in range(7)]   # 7 rows, south to north (m)
HOURS = range(13)                                    # a snapshot every hour, 0 to 12 h
START = (2024, 10, 5)                                # the date of the first snapshot, 00:00
PC, DP = 975.0, 35.0                                 # central pressure and depth of the low (mbar)
R, B, VMAX = 15000.0, 1.5, 30.0                      # radius of strongest wind (m), shape, speed (m/s)
INFLOW = math.radians(20.0)


def centre(hour):
    """The low's centre: from (-10 km, -5 km) at 0 h to (40 km, 25 km) at 12 h."""
    f = hour / 12.0
    return -10000.0 + 50000.0 * f, -5000.0 + 30000.0 * f


def fields(hour):
    cx, cy = centre(hour)
    u, v, p = [], [], []
    for y in NODES_Y:
        for x in NODES_X:
            dx, dy = x - cx, y - cy
            r = max(math.hypot(dx, dy), 1.0)
            a = (R / r) ** B
            p.append(PC + DP * math.exp(-a))
            speed = VMAX * math.sqrt(a * math.exp(1.0 - a))
            # Anticlockwise tangent, turned in towards the centre.
            tx, ty = -dy / r, dx / r
            c, s = math.cos(INFLOW), math.sin(INFLOW)
            u.append(speed * (tx * c - dx / r * s))
            v.append(speed * (ty * c - dy / r * s))
    return u, v, p


def header(hour):
    day, h = START[2] + hour // 24, hour % 24
    date = "%04d%02d%02d%02d" % (START[0], START[1], day, h)
    return "iLat=%4diLong=%4dDX=0.0450DY=0.0450SWLat=%8.4fSWLon=%8.4fDT=%s00" % (
        len(NODES_Y), len(NODES_X), 40.0, -70.0, date)


def block(values):
    lines = []
    for k in range(0, len(values), 8):
        lines.append("".join("%10.4f" % x for x in values[k:k + 8]))
    return lines


def write(name, first_line, parts):
    with open(name, "w") as out:
        out.write(first_line + "\n")
        for hour in HOURS:
            out.write(header(hour) + "\n")
            for values in parts(hour):
                out.write("\n".join(block(values)) + "\n")


write("storm.win", "Oceanweather WIN format: a low crossing the bay", lambda h: fields(h)[0:2])
write("storm.pre", "Oceanweather PRE format: a low crossing the bay", lambda h: [fields(h)[2]])
with open("storm.xy", "w") as out:
    for y in NODES_Y:
        for x in NODES_X:
            out.write("%.1f %.1f\n" % (x, y))
