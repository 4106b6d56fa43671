#!/usr/bin/env python3
# Draft generator for the level records and the solution sketches (iteration aid).
import json, math, sys

def q(deg):
    h = math.radians(deg) / 2
    return {"x": 0.0, "y": 0.0, "z": round(math.sin(h), 6), "w": round(math.cos(h), 6)}

def v(x, y):
    return {"x": x, "y": y}

def ob(id, x, y, deg=0, sx=1, sy=1, rd=0, speed=0):
    return {"id": id, "position": v(x, y), "rotation": q(deg), "scale": v(sx, sy),
            "rotateDirection": rd, "rotatingSpeed": speed}

levels = []
sketches = []

def level(n, pink, blue, obstacles, strokes, tail=60):
    levels.append({"levelNumber": n, "pinkBallPosition": v(*pink), "blueBallPosition": v(*blue),
                   "hintData": {"position": v(0, 0), "rotation": q(0), "scale": v(1, 1)},
                   "listObstacleData": obstacles})
    sketches.append({"level": n, "tail": tail,
                     "strokes": [{"wait": s.get("wait", 20), "step": s.get("step", 0.12), "points": s["points"]} for s in strokes]})

exec(open(sys.argv[1]).read())

# ';' separates the records in the levels text, so an id holding one would cut its record.
for l in levels:
    for o in l["listObstacleData"]:
        if ";" in o["id"]:
            sys.exit(f"level {l['levelNumber']}: the obstacle id {o['id']!r} holds ';', which separates the records")

open(sys.argv[2], "w").write(";\n".join(json.dumps(l, separators=(",", ":")) for l in levels))
open(sys.argv[3], "w").write(json.dumps(sketches, indent=1))
