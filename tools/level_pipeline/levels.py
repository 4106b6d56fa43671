# The levels of the game, six to a pack. Coordinates are world units: the screen is 10
# high (y from -5 to 5) and 5.625 wide (x from -2.81 to 2.81); a ball's radius is 0.3.
# Strokes fall like everything else once drawn, so every solution rests on something.
# Each level's note says the idea and the intended solution; strokes are listed in the
# order they are drawn, `wait` being the frames (1/60 s) before the finger goes down.

# Pack 1: draw a bridge, a wedge, a cup, a wall.

level(1, (-2.2, 0.4), (2.2, 0.4),
      [ob("PlatformShort", -1.75, -0.3, -12), ob("PlatformShort", 1.75, -0.3, 12), ob("Block", 0, -1.0, 0, 0.8, 1.2)],
      [stroke((-0.9, -0.26), (0.9, -0.26))],
      "Two slopes run down to a gap with a block in it.",
      "A straight bridge over the gap, lying on the block: the balls roll off the slopes onto it and meet.",
      straight=True)

level(2, (-0.75, 0.5), (1.1, -3.0),
      [ob("PlatformLong", 0, -3.5), ob("Block", 2.0, -3.0)],
      [stroke((-1.3, -1.9), (0.5, -2.9), (-1.3, -2.9), (-1.3, -2.0))],
      "The pink ball drops onto a flat floor and stays where it lands.",
      "A wedge where the pink ball will land: it falls onto the slope and rolls down to the blue ball.")

level(3, (-2.2, 2.5), (2.2, 2.25),
      [ob("Pillar", -1.3, -3.0), ob("Pillar", 1.3, -3.0), ob("Spikes", -1.5, -3.9, 0, 2, 1), ob("Spikes", 1.5, -3.9, 0, 2, 1)],
      [stroke((-2.6, -0.6), (0.0, -1.7), (2.6, -0.6))],
      "Both balls fall past two pillars; there is nothing to land on.",
      "A wide V laid across both pillars catches the two balls and rolls them together in its middle.")

level(4, (-1.0, 1.3), (0.3, 1.05),
      [ob("PlatformLong", 0, 0.5, -10), ob("Pillar", -2.0, -2.0), ob("Pillar", 2.0, -3.5)],
      [stroke((1.3, 1.3), (1.3, 0.5), (0.5, 0.65))],
      "Both balls roll down the same slope, one behind the other, and off its end.",
      "An L at the foot of the slope, its foot lying on the slope: the wall stops the blue ball and the pink one runs into it.")

level(5, (-2.3, 3.2), (2.1, 1.05),
      [ob("PlatformShort", -1.95, 2.6, -15), ob("PlatformShort", 1.95, 0.6), ob("Pillar", -0.7, 0.55)],
      [stroke((-0.95, 1.78), (1.55, 0.95))],
      "The pink ball rolls off a high shelf and flies over a pillar, short of the blue ball's ledge.",
      "A slide from under the shelf's lip down to the ledge, lying on the pillar and the ledge's corner.")

level(6, (-0.85, 2.6), (2.3, -1.05),
      [ob("PlatformShort", -1.95, 1.0), ob("PlatformShort", 1.95, -1.5), ob("Spikes", 0, -3.9, 0, 3, 1)],
      [stroke((-1.9, 1.27), (-1.0, 1.25), (1.45, -1.2))],
      "The pink ball hangs over the gap between a high ledge and a low one, above a bed of spikes.",
      "A long slide from the high ledge to the low one, its top end lying flat on the high ledge: the pink ball drops onto it and runs down to the blue one.")

# Pack 2: spikes and lava. A ball that touches either is lost; a stroke is not.

level(7, (-1.85, 1.2), (1.85, 1.2),
      [ob("PlatformShort", -1.45, -0.2, -25), ob("PlatformShort", 1.45, -0.2, 25), ob("SpikeBall", 0, -0.65),
       ob("Spikes", 0, -3.9, 0, 4, 1)],
      [stroke((-1.3, 0.35), (1.3, 0.35))],
      "Two slopes meet in a valley with a spiked ball at its bottom.",
      "A bridge from slope to slope, high above the spiked ball: the balls roll onto it and meet.")

level(8, (-1.4, 0.0), (1.9, -3.55),
      [ob("Block", -1.3, -3.4), ob("Spikes", -1.3, -2.77, 0, 0.66, 1), ob("PlatformLong", 0.9, -4.0), ob("Block", 2.5, -3.4, 0, 0.4, 1)],
      [stroke((-1.76, -2.44), (-0.5, -2.44), (-1.76, -1.45), (-1.76, -2.36))],
      "The pink ball falls straight onto a spiked block; the blue ball waits on the floor beside it.",
      "A wedge on the spikes: the pink ball lands on its slope, rolls off the block and along the floor to the blue ball.")

level(9, (-1.9, 2.5), (2.0, -2.55),
      [ob("Ramp", -1.5, -2.35, 0, -1, 1), ob("PlatformLong", 0.2, -3.0), ob("PlatformShort", 2.05, -3.0),
       ob("Spikes", 0.6, -2.72, 0, 0.8, 1), ob("Pillar", -2.65, -0.9, 0, 1, 1.6), ob("Block", 2.65, -2.4, 0, 0.3, 0.9)],
      [stroke((-1.0, -2.46), (-0.15, -2.45), (1.3, -2.45), (1.55, -2.72))],
      "The pink ball drops onto a ramp that sends it along a floor with a strip of spikes across it.",
      "A low mat laid over the strip, resting on the floor at both ends: the pink ball rolls over it to the blue ball.")

level(10, (-2.3, 2.2), (1.25, -1.75),
      [ob("PlatformLong", -1.5, 1.5, -20), ob("PlatformShort", 1.4, -2.2), ob("Spikes", 0, -3.9, 0, 4, 1),
       ob("SpikeBall", 2.4, -0.5)],
      [stroke((1.72, -1.92), (1.95, -1.92), (1.95, -0.2))],
      "The pink ball shoots off a steep chute, clean over the blue ball and its ledge, towards a spiked ball.",
      "A wall at the far end of the blue ball's ledge, its foot lying on the ledge: the pink ball hits it and drops onto the blue one.")

level(11, (-2.0, 3.6), (2.0, 2.2),
      [ob("Block", 0, -2.9, 0, 1.6, 1), ob("Lava", -1.6, -3.85, 0, 1.3, 1), ob("Lava", 1.6, -3.85, 0, 1.3, 1),
       ob("Pillar", 0, -4.0, 0, 1, 0.7)],
      [stroke((-2.5, 0.2), (-0.9, -2.2), (0.9, -2.2), (2.5, 0.2))],
      "Both balls fall, one after the other, on either side of a lone block in a lava lake.",
      "A wide bowl with a flat bottom standing on the block: it catches the two balls and rolls them together.")

level(12, (1.5, 2.25), (-1.9, -3.05),
      [ob("PlatformLong", -0.4, -3.5), ob("SpikeBall", 1.5, -2.2), ob("Block", 1.5, -3.0, 0, 0.5, 0.6),
       ob("SpikeBall", 0.3, -3.0), ob("Pillar", -2.65, -2.5, 0, 1, 0.5), ob("Spikes", 1.9, -3.9, 0, 1.2, 1)],
      [stroke((2.3, -1.2), (-1.05, -3.25))],
      "The pink ball falls onto a spiked ball on a block; another spiked ball sits on the floor before the blue one.",
      "A long slide leaning on both spiked balls down to the floor: the pink ball lands on it and rolls past both to the blue ball.")

# Pack 3: free boxes and wheels. They hang still, like the balls, until the first stroke
# is finished; then they fall, roll and push.

ledge13, low13 = ob("PlatformLong", -1.35, -1.05), ob("PlatformShort", 2.05, -2.6)
level(13, (-0.5, -0.6), (2.2, -2.1),
      [ledge13, low13, ob("Ramp", -2.0, -0.4, 0, -1, 1), ob("Block", 0.4, -1.65, 0, 0.3, 0.3),
       ob("Wheel", -2.27, 0.2), ob("Pillar", 0.9, -3.2), ob("Spikes", 0.9, -2.07, 0, 0.25, 1), ob("Spikes", 0, -3.9, 0, 4, 1)],
      [stroke((0.28, -1.18), (1.75, top(low13, 1.75)))],
      "A wheel rolls down a ramp and shoves the pink ball off its ledge, onto a spiked pillar.",
      "A slide from the bracket under the ledge's end, over the spiked pillar, to the blue ball's ledge: the pushed ball drops onto it and runs down.")

shelf14 = ob("PlatformLong", -0.7, 0.5)
level(14, (0.62, 0.95), (1.4, -2.85),
      [shelf14, ob("Box", -1.85, 3.6), ob("PlatformShort", 1.4, -3.3), ob("Block", 2.4, -2.8, 0, 0.4, 0.7),
       ob("Spikes", -0.9, -3.9, 0, 2.5, 1)],
      [stroke((-2.1, top(shelf14, -2.1)), (-0.6, top(shelf14, -0.6)), (-2.1, top(shelf14, -2.1) + 1.3),
              (-2.1, top(shelf14, -2.1) + 0.08))],
      "The pink ball sits still on a long shelf; a crate hangs over the shelf's far end, and the blue ball waits below.",
      "A wedge where the crate will land: it slides down the slope and along the shelf, and shoves the pink ball off onto the blue one.")

slope15, ledge15 = ob("PlatformLong", -1.5, 1.8, -12), ob("PlatformShort", 1.6, 0.9, 0, 0.45, 1)
level(15, (2.2, -3.05), (1.65, 1.35),
      [ob("Wheel", -2.4, 2.9), slope15, ledge15,
       ob("PlatformShort", 1.7, -3.5), ob("Pillar", 2.85, -1.05, 0, 1, 2.25), ob("Spikes", -0.6, -3.9, 0, 2, 1)],
      [stroke((-0.27, top(slope15, -0.25, 0.13)), (1.33, top(ledge15, 1.35)))],
      "A wheel rolls down a slope that stops short of the blue ball's ledge; the pink ball waits below.",
      "A bridge from the slope's end to the ledge: the wheel rolls across and knocks the blue ball off, down to the pink one.")

level(16, (0.6, -2.05), (2.2, -2.05),
      [ob("Wheel", -1.6, 1.5), ob("PlatformLong", 0.9, -2.5), ob("Block", -1.4, -2.5), ob("Spikes", -2.2, -3.9, 0, 1, 1)],
      [stroke((-1.85, -1.9), (-0.25, -1.9), (-1.85, -0.8), (-1.85, -1.8))],
      "The pink ball sits still on a flat floor, far from the blue one; a wheel hangs above the left end.",
      "A wedge where the wheel will land: it rolls down the slope and pushes the pink ball along the floor to the blue one.")

shelf17 = ob("PlatformLong", 1.35, -1.0, 0, 0.36, 1)
level(17, (1.6, -0.55), (2.3, -2.85),
      [ob("Wheel", -2.4, 3.2), ob("Ramp", -1.9, 0.5, 0, -1, 1), shelf17,
       ob("PlatformShort", 2.0, -3.3), ob("Pillar", 2.75, -2.0, 0, 1, 1.5), ob("Spikes", -0.6, -3.9, 0, 2.5, 1)],
      [stroke((-1.3, 0.34), (1.0, top(shelf17, 1.0)))],
      "The pink ball sits still on a shelf; a wheel rolls off a ramp and drops into the spikes before it.",
      "A bridge from the ramp's foot down to the shelf: the wheel rolls across and knocks the pink ball off the shelf, down to the blue one.")

# The slope is two pieces with a notch between them, a block below the notch.
level(18, (-2.45, 3.07), (-1.6, -0.45),
      [ob("Box", 1.5, 1.9, 35), ob("PlatformShort", 1.16, 0.902, 35), ob("PlatformShort", -0.478, -0.245, 35),
       ob("Block", 0.3, -0.75, 0, 0.5, 0.5), ob("PlatformShort", -1.6, -0.9, 0, 0.5, 1),
       ob("PlatformShort", -2.35, 2.6, -3, 0.6, 1), ob("Lava", -1.3, -3.85, 0, 1.6, 1)],
      [stroke((0.34, 1.05), (0.34, -0.38))],
      "A crate slides down a steep slope and knocks the blue ball into the lava before the pink ball drops onto it; the slope has a notch.",
      "A peg: an upright stroke dropped into the notch. The crate trips on it and jams in the notch, and the pink ball lands on the blue one.")

# Pack 4: conveyor belts. A belt drags whatever rests on it towards its end: to the right
# at a steady speed, to the left harder the faster the load already goes.

belt19, ledge19 = ob("Conveyor", -1.3, -0.5, 0, 1, 1, 0, 60), ob("PlatformShort", 2.05, -0.75)
level(19, (-2.2, -0.05), (2.1, -0.3),
      [belt19, ob("Pillar", 0.4, -1.6), ledge19, ob("Lava", 0.8, -3.85, 0, 1.5, 1)],
      [stroke((0.31, -0.47), (1.63, -0.47))],
      "The pink ball rides a belt to its end, which stops short of the blue ball's ledge.",
      "A bridge from the belt's end, over the pillar, to the ledge: the belt hands the pink ball over to the blue one.")

ledge20 = ob("PlatformShort", 1.45, -0.5)
level(20, (-1.9, -0.05), (-0.7, -0.05),
      [ob("Conveyor", -0.8, -0.5, 0, 1, 1, 0, 50), ledge20, ob("Lava", 1.6, -3.85, 0, 1.5, 1), ob("Block", -2.2, 2.6, 0, 1.2, 0.6),
       ob("Spikes", -1.5, -3.9, 0, 1.5, 1)],
      [stroke((2.05, 0.55), (2.05, top(ledge20, 2.05)), (1.45, top(ledge20, 1.45)))],
      "Both balls ride a belt to the right, the blue one in front, onto a short ledge and off its far end.",
      "A wall at the far end of the ledge with its foot lying on the ledge: the blue ball stops against it and the pink one runs into it.")

belt21, ledge21, pillar21 = ob("Conveyor", -1.3, 1.2, 0, 1, 1, 0, 60), ob("PlatformShort", 2.0, -1.8, 0, 0.8, 1), ob("Pillar", 0.0, -0.5)
level(21, (-2.3, 1.65), (2.1, -1.35),
      [belt21, ledge21, pillar21, ob("Spikes", 0, -3.9, 0, 4, 1)],
      [stroke((0.1, 0.68), (1.75, top(ledge21, 1.75)))],
      "A belt drops the pink ball off its end, past a pillar and into the spikes, well short of the blue ball.",
      "A slide from the top of the pillar down to the ledge: the ball drops onto it and rolls down to the blue one.")

level(22, (2.0, -0.05), (0.2, -0.05),
      [ob("Conveyor", 0.8, -0.5, 0, 1, 1, 1, 60), ob("PlatformShort", -2.15, -0.5), ob("Block", -2.6, 0.05, 0, 0.4, 0.8),
       ob("Lava", -1.2, -3.85, 0, 1.5, 1)],
      [stroke((-2.3, -0.24), (-0.45, -0.24))],
      "Both balls ride a belt to the left, the blue one nearer its end; the belt drives the pink one harder the faster it goes, but the blue one drops into the lava first.",
      "A bridge from the wall on the ledge across the gap onto the belt's end: the belt pushes it against the wall, the blue ball rolls across to the wall, and the pink one, still speeding up, catches it.")

rimL23, rimR23 = ob("Block", -0.65, -1.6, 0, 0.3, 0.6), ob("Block", 0.65, -1.6, 0, 0.3, 0.6)
level(23, (-2.3, -0.85), (2.3, -0.85),
      [ob("Conveyor", -2.3, -1.3, 0, 1, 1, 0, 60), ob("Conveyor", 2.3, -1.3, 0, 1, 1, 1, 40), rimL23, rimR23,
       ob("Spikes", 0, -3.9, 0, 1.2, 1), ob("Block", 0, 2.6, 0, 1.2, 0.5)],
      [stroke((-0.68, -1.2), (-0.42, -1.2), (0.0, -1.75), (0.42, -1.2), (0.68, -1.2))],
      "Two belts run towards each other and drop both balls into the pit between them.",
      "A V over the pit, its flat wings lying on the two rims: the balls roll off the belts into it and meet at the bottom.")

belt24, floor24 = ob("Conveyor", 0.83, -1.59, 18, 1, 1, 0, 250), ob("PlatformShort", -1.5, -2.1)
level(24, (-1.3, 0.5), (2.45, -0.65),
      [belt24, floor24, ob("PlatformShort", 2.6, -1.1, 0, 0.4, 1), ob("Spikes", 0.5, -3.9, 0, 3, 1)],
      [stroke((-1.55, top(floor24, -1.55)), (-0.7, top(floor24, -0.7)), (-1.55, top(floor24, -1.55) + 0.8),
              (-1.55, top(floor24, -1.55) + 0.08))],
      "A steep belt climbs to the blue ball's perch; the pink ball drops onto a flat floor beside its foot and stays.",
      "A wedge where the pink ball lands: it rolls onto the belt, and the belt, fast enough to beat the slope, carries it up to the blue one.")

# Pack 5: live wires and switches. A wire is deadly while it glows, every other fifth of a
# second; a ball touching a switch takes every wire of the level away.

level(25, (-2.3, 1.2), (1.9, -3.0),
      [ob("PlatformShort", -2.05, -0.3), ob("PlatformLong", 0.2, -1.0, -8), ob("Switch", 0.5, -0.69, -8),
       ob("PlatformShort", 2.0, -3.5), ob("Wire", 1.75, -2.3, 0, 0.75, 1), ob("Pillar", 2.65, -2.0), ob("Spikes", -1.0, -3.9, 0, 2, 1)],
      [stroke((-2.7, 0.45), (-1.4, -0.05), (-2.7, -0.05), (-2.7, 0.38))],
      "The pink ball lands on a flat ledge and stays; below, a live wire covers the blue ball.",
      "A wedge on the ledge: the pink ball rolls down it and along the slope, presses the switch on its way, and drops onto the blue ball through the wire's empty place.")

blueLedge26 = ob("PlatformLong", 1.3, 0.5, 0, 0.8, 1)
level(26, (-2.45, 2.15), (2.15, 2.1),
      [ob("PlatformLong", -1.5, 1.6, -10, 0.8, 1), blueLedge26, ob("Switch", 1.45, 0.85),
       ob("Wire", 0.5, 0.8, 0, 0.5, 1),
       ob("Spikes", 0, -3.9, 0, 4, 1)],
      [stroke((2.48, top(blueLedge26, 2.48)), (1.98, top(blueLedge26, 1.98)), (2.48, top(blueLedge26, 2.48) + 0.42),
              (2.48, top(blueLedge26, 2.48) + 0.08))],
      "The pink ball flies off its slope onto a ledge whose near end is covered by a live wire; the switch lies between the wire and the blue ball.",
      "A small wedge under the blue ball: it rolls back onto the switch and the wire goes before the pink ball lands.")

ledge27, pillar27 = ob("PlatformShort", 0.0, -0.5, -10), ob("Pillar", -1.9, -0.6)
level(27, (-1.72, 2.6), (1.6, -1.75),
      [ledge27, ob("Switch", 0.0, -0.35, -10), pillar27, ob("PlatformShort", 1.6, -2.2, 0, 0.8, 1),
       ob("Wire", 1.6, -0.95), ob("Wire", 0.65, -1.6, 90), ob("Wire", 2.55, -1.6, 90), ob("Spikes", -0.5, -3.9, 0, 3, 1)],
      [stroke((-2.02, 0.52), (-1.78, 0.52), (-0.45, top(ledge27, -0.45)))],
      "The blue ball sits in a cage of live wires; the switch is on a ledge, and the pink ball only drops onto a pillar.",
      "A slide from the top of the pillar down to the ledge: the pink ball rolls over the switch, the cage goes, and it drops onto the blue ball.")

pillar28, ledge28 = ob("Pillar", 1.3, -1.3), ob("PlatformShort", -0.5, -1.9)
level(28, (1.02, 0.35), (-2.0, 3.7),
      [pillar28, ledge28, ob("Switch", -0.75, -1.55), ob("PlatformShort", -1.65, 2.0, -15), ob("Wire", -0.75, 2.2, 90, 0.6, 1),
       ob("Block", -1.35, -1.55, 0, 0.2, 0.4), ob("Spikes", 0.6, -3.9, 0, 3, 1)],
      [stroke((1.6, -0.18), (1.12, -0.18), (-0.1, top(ledge28, -0.1)))],
      "The blue ball drops onto a slope that runs into a live wire; the switch is on a low ledge, and the pink ball only drops onto a pillar.",
      "A short, steep slide from the pillar to the ledge: the pink ball reaches the switch before the blue ball reaches the wire, and the blue ball rolls down to it.")

left29, right29 = ob("PlatformShort", -1.9, -0.6, -10), ob("PlatformShort", 1.9, -1.3)
level(29, (-1.55, 1.2), (2.3, -0.85),
      [left29, right29, ob("Wire", 0.0, -1.35, 0, 1.2, 1), ob("Lava", 0, -3.85, 0, 2, 1), ob("Block", 2.65, -0.8, 0, 0.3, 0.7)],
      [stroke((-2.3, top(left29, -2.3)), (-1.9, top(left29, -1.9)), (1.4, top(right29, 1.4)))],
      "A live wire stretches across the gap between the pink ball's slope and the blue ball's ledge: there is no crossing it.",
      "A bridge from the slope to the ledge, over the wire: the pink ball drops onto it and rolls across, clear of the wire.")

ledge30 = ob("PlatformLong", -0.4, -0.8, -6)
level(30, (-1.6, -0.3), (0.5, -0.4),
      [ledge30, ob("Wire", 1.25, -0.05, 90, 0.6, 1), ob("Ramp", -2.1, -0.25, 0, -1, 0.5), ob("Spikes", 0.5, -3.9, 0, 3, 1)],
      [stroke((0.85, 0.0), (0.85, top(ledge30, 0.85)), (0.25, top(ledge30, 0.25)))],
      "Both balls roll down a ledge into a live wire at its end, the blue one in front.",
      "A wall on the ledge just before the wire, its foot lying on the ledge: the blue ball stops against it and the pink one runs into it.")

# Pack 6: bumpers. A bumper throws a ball back at four fifths of the speed it came with.

level(31, (-1.2, 3.5), (1.2, 3.5),
      [ob("Bumper", -0.9, 1.6), ob("Bumper", 0.9, 1.6), ob("SpikeBall", 0, -3.2), ob("Spikes", 0, -3.9, 0, 4, 1),
       ob("Pillar", -2.2, -2.0), ob("Pillar", 2.3, -2.0), ob("Pillar", -2.7, 1.0, 0, 1, 1.6), ob("Pillar", 2.7, 1.0, 0, 1, 1.6)],
      [stroke((-2.4, -0.45), (-1.2, -0.95), (0.0, -1.1), (1.2, -0.95), (2.4, -0.45))],
      "Two bumpers throw the falling balls apart against the walls, and down over a bed of spikes.",
      "A wide bowl across the two pillars, above the spiked ball: it catches both balls and rolls them together.")

slope32, ledge32 = ob("PlatformLong", -1.4, 0.6, -18), ob("PlatformShort", 1.9, -0.15)
level(32, (-2.4, 1.35), (2.3, 0.3),
      [slope32, ledge32, ob("Bumper", 0.55, 0.2), ob("Block", 2.7, 0.3, 0, 0.2, 1), ob("Lava", 0.4, -3.85, 0, 1.5, 1)],
      [stroke((-0.3, top(slope32, -0.3)), (0.3, 0.72), (0.8, 0.72), (1.55, top(ledge32, 1.55)))],
      "The pink ball rolls down a slope straight into a bumper, which throws it back; the blue ball waits just beyond.",
      "A hump from the slope's foot over the bumper to the ledge: the pink ball runs over it to the blue one.")

ledge33 = ob("PlatformShort", 1.95, -0.95)
level(33, (-0.55, 2.75), (1.55, -0.5),
      [ob("Bumper", -0.9, 0.3), ledge33, ob("Spikes", 0.5, -3.9, 0, 3, 1), ob("Pillar", -2.7, 0.5, 0, 1, 1.5),
       ob("Pillar", 2.75, 2.2, 0, 1, 1.2)],
      [stroke((1.95, top(ledge33, 1.95)), (2.6, 1.6))],
      "The pink ball falls onto the side of a bumper and flies off to the right, over the blue ball's shelf and under a hanging wall, out of the screen.",
      "A lean-to from the shelf up against the hanging wall: the pink ball hits it, and it drops onto the blue one.")

pl34, pr34 = ob("Pillar", -2.3, -2.2), ob("Pillar", -0.5, -2.2)
level(34, (0.83, 3.0), (-1.4, 2.0),
      [ob("Bumper", 0.95, 0.2), pl34, pr34, ob("Spikes", 0, -3.9, 0, 4, 1), ob("Pillar", -2.75, 0.8, 0, 1, 1.2)],
      [stroke((-2.4, top(pl34, -2.4)), (-2.0, -1.05), (-1.4, -1.75), (-0.8, -1.05), (-0.4, top(pr34, -0.4)))],
      "The pink ball falls onto a bumper's side and is thrown to the left; the blue ball drops straight down between two pillars.",
      "A cup across the two pillars: it catches the blue ball, then the thrown pink ball, which rolls down into it.")

left35, right35 = ob("PlatformShort", -2.0, 0.0, -12), ob("PlatformShort", 2.0, -0.6)
level(35, (-1.1, 1.6), (2.3, -0.15),
      [left35, right35, ob("Bumper", -0.55, -0.9), ob("Bumper", 0.55, -0.9), ob("Spikes", 0, -3.9, 0, 4, 1),
       ob("Block", 2.7, -0.2, 0, 0.2, 0.6)],
      [stroke((-1.75, top(left35, -1.75)), (1.5, top(right35, 1.5)))],
      "The pink ball drops past the end of a slope into a pit with two bumpers, which throw it back out; the blue ball waits on the far ledge.",
      "A bridge from the slope over the bumpers to the ledge, resting on their tops: the pink ball lands on it and rolls across to the blue one.")

rimL36, rimR36 = ob("Pillar", -1.2, -2.0, 0, 1, 0.9), ob("Pillar", 1.2, -2.0, 0, 1, 0.9)
level(36, (-0.6, 3.0), (0.6, 2.2),
      [rimL36, rimR36, ob("PlatformLong", 0, -3.0, 0, 0.9, 1), ob("Bumper", 0, -2.45), ob("Spikes", 0, -3.9, 0, 4, 1),
       ob("Pillar", -2.7, 0.5, 0, 1, 1.5), ob("Pillar", 2.7, 0.5, 0, 1, 1.5)],
      [stroke((-1.3, top(rimL36, -1.2)), (-0.95, top(rimL36, -1.2)), (0.0, top(rimL36, -1.2) - 0.3),
              (0.95, top(rimR36, 1.2)), (1.3, top(rimR36, 1.2)))],
      "Both balls fall into a pit with a bumper at its bottom, which throws them out over the rims.",
      "A shallow V laid across the two rims, over the bumper: the balls land on it and roll together.")

# Pack 7: two problems in one level, and two or three strokes to solve them. The first
# stroke starts everything moving; the levels leave time for the next.

slope37, ledge37 = ob("PlatformLong", -1.4, 0.4, -12), ob("PlatformShort", 1.75, -0.3)
level(37, (-2.3, 1.05), (-1.0, 0.78),
      [slope37, ledge37, ob("Lava", -0.85, -3.85, 0, 1.5, 1), ob("Spikes", 1.8, -3.9, 0, 1.5, 1)],
      [stroke((-0.45, top(slope37, -0.45)), (1.3, top(ledge37, 1.3))),
       stroke((2.2, 0.75), (2.2, top(ledge37, 2.2)), (1.6, top(ledge37, 1.6)), wait=6)],
      "Both balls roll down a slope towards a gap over lava, and beyond it a short ledge ends in nothing.",
      "Two strokes: a bridge from the slope to the ledge, then a wall at the far end of the ledge. The blue ball crosses and stops at the wall; the pink one runs into it.")

floor39, ledge39 = ob("PlatformShort", -1.7, -1.5), ob("PlatformShort", 1.9, -1.7)
level(38, (-2.15, 1.0), (2.2, -1.25),
      [floor39, ledge39, ob("Pillar", -0.6, -2.55), ob("Spikes", 0, -3.9, 0, 4, 1), ob("Block", 2.75, -1.2, 0, 0.2, 0.7)],
      [stroke((-2.4, top(floor39, -2.4)), (-1.45, top(floor39, -1.45)), (-2.4, top(floor39, -2.4) + 0.8),
              (-2.4, top(floor39, -2.4) + 0.08)),
       stroke((-0.85, -1.43), (1.45, -1.43), wait=6)],
      "The pink ball lands on a flat ledge and stays there; beyond it a gap separates it from the blue ball's lower ledge.",
      "Two strokes: a wedge where the pink ball lands, to set it rolling, and a bridge a step down, from the pillar to the blue ball's ledge.")

shelf39, pillar39, ledge39b = ob("PlatformShort", -1.9, 1.2), ob("Pillar", -0.6, -0.9), ob("PlatformShort", 1.9, -1.8)
level(39, (-2.3, 2.6), (2.2, -1.35),
      [shelf39, pillar39, ledge39b, ob("Spikes", 0, -3.9, 0, 4, 1), ob("Block", 2.75, -1.3, 0, 0.2, 0.7)],
      [stroke((-2.6, top(shelf39, -2.6)), (-1.55, top(shelf39, -1.55)), (-2.6, top(shelf39, -2.6) + 0.5),
              (-2.6, top(shelf39, -2.6) + 0.08)),
       stroke((-0.85, 0.22), (-0.5, 0.22), (1.5, top(ledge39b, 1.5)), wait=4)],
      "The pink ball lands on a flat shelf high on the left and stays; far below on the right waits the blue ball.",
      "Two strokes, quickly: a wedge on the shelf to set the pink ball rolling, then a slide from the pillar down to the blue ball's ledge, before the pink ball drops past it.")

slope40, rimL40, rimR40 = ob("PlatformLong", -1.6, 0.2, -10), ob("Pillar", 0.7, -2.4), ob("Pillar", 2.5, -2.4)
level(40, (-2.45, 0.64), (1.6, 2.2),
      [slope40, rimL40, rimR40, ob("Spikes", 0.5, -3.9, 0, 3, 1)],
      [stroke((0.6, top(rimL40, 0.7)), (0.95, -0.9), (1.6, -1.8), (2.25, -0.9), (2.6, top(rimR40, 2.5))),
       stroke((-0.5, top(slope40, -0.5)), (0.75, top(rimL40, 0.7) + 0.1), wait=4)],
      "The blue ball drops between two pillars into the spikes; the pink ball rolls down a slope that stops short of them.",
      "Two strokes: a cup across the pillars for the blue ball, then a bridge from the slope to the cup's rim, so the pink ball rolls into the cup.")

s1_41, s2_41, s3_41 = ob("PlatformShort", -2.3, 1.6, -12, 0.8, 1), ob("PlatformShort", 0.0, 0.5, -12, 0.8, 1), ob("PlatformShort", 2.3, -0.6, 0, 0.8, 1)
level(41, (-1.85, 2.6), (2.4, -0.15),
      [s1_41, s2_41, s3_41, ob("Lava", -1.0, -3.85, 0, 1, 1), ob("Lava", 1.0, -3.85, 0, 1, 1)],
      [stroke((-2.2, top(s1_41, -2.2)), (-1.72, top(s1_41, -1.72)), (-0.35, top(s2_41, -0.35))),
       stroke((0.1, top(s2_41, 0.1)), (0.58, top(s2_41, 0.58)), (1.95, top(s3_41, 1.95)), wait=4)],
      "Three steps down to the blue ball, with a gap after each of the first two; the pink ball drops onto the end of the first.",
      "Two bridges, one over each gap, drawn one after the other while the pink ball rolls down the first step.")

s1_42, s2_42, s3_42 = ob("PlatformShort", -2.2, 1.6, 0, 0.9, 1), ob("PlatformShort", 0.0, 0.1, -12, 0.8, 1), ob("PlatformShort", 2.3, -1.0, 0, 0.8, 1)
level(42, (-2.45, 2.9), (2.4, -0.55),
      [s1_42, s2_42, s3_42, ob("Lava", -1.0, -3.85, 0, 1, 1), ob("Spikes", 1.2, -3.9, 0, 1, 1), ob("Pillar", -0.6, 3.4)],
      [stroke((-2.75, top(s1_42, -2.75)), (-1.95, top(s1_42, -1.95)), (-2.75, top(s1_42, -2.75) + 0.6),
              (-2.75, top(s1_42, -2.75) + 0.08)),
       stroke((-1.65, top(s1_42, -1.65) - 0.02), (-0.35, top(s2_42, -0.35)), wait=4),
       stroke((0.1, top(s2_42, 0.1)), (0.48, top(s2_42, 0.48)), (1.95, top(s3_42, 1.95)), wait=4)],
      "The pink ball lands on a flat step and stays; two more steps lead down to the blue ball, each after a gap, under a pillar hanging from the top.",
      "Three strokes: a wedge to set the pink ball rolling, then a bridge over each gap, drawn while it rolls.")

# Pack 8: timing. The first stroke sets everything moving, and the second can only be drawn
# once things have moved: where a ball, a crate or a live wire was a moment ago, after a
# wheel or a thrown ball has gone by, or on a wheel that has come to rest.

pillar43, rimL43, rimR43 = ob("Pillar", -1.8, -0.2, 0, 1, 1.2), ob("Pillar", -0.1, -2.2), ob("Pillar", 1.5, -2.2)
level(43, (-1.5, 3.72), (0.4, -0.45),
      [pillar43, rimL43, rimR43, ob("Spikes", 0, -3.9, 0, 4, 1)],
      [stroke((-0.25, top(rimL43, -0.1)), (0.08, top(rimL43, -0.1)), (0.7, -1.8), (1.32, top(rimR43, 1.5)),
              (1.65, top(rimR43, 1.5))),
       stroke((-2.05, top(pillar43, -1.8)), (-1.62, top(pillar43, -1.8)), (0.32, -0.98), wait=4)],
      "The blue ball hangs right where a slide would have to go; the pink ball hangs high above a pillar.",
      "First a cup across the two low pillars, which lets both balls go; the blue ball drops into it. Then, at once, a slide from the pillar through the place the blue ball left: the pink ball lands on it and rolls into the cup.")

slope44, ledge44 = ob("PlatformLong", -1.5, 1.0, -15), ob("PlatformShort", 1.95, 0.2)
level(44, (-2.45, 1.73), (2.15, 0.65),
      [slope44, ledge44, ob("Box", 0.55, 0.95), ob("Lava", 0.5, -3.85, 0, 2.4, 1)],
      [stroke((2.6, 1.3), (2.6, top(ledge44, 2.6)), (2.5, top(ledge44, 2.5)), wait=20),
       stroke((-0.35, top(slope44, -0.35)), (1.6, top(ledge44, 1.6)), wait=30)],
      "A crate hangs in the gap between the pink ball's slope and the blue ball's ledge, which ends in nothing.",
      "First a wall at the ledge's far end, which lets everything go: the crate drops out of the gap into the lava. Then, before the pink ball reaches the gap, a bridge through the place the crate hung. A bridge drawn first would catch the crate and block the way.")

slope45, ledge45 = ob("PlatformLong", -1.4, 1.6, -20), ob("PlatformShort", 2.05, 0.7)
level(45, (-2.45, 3.1), (2.25, 1.15),
      [ob("Wheel", -0.9, 1.99), slope45, ledge45, ob("PlatformShort", -2.1, 2.6, -10, 0.6, 1), ob("Spikes", 0.3, -3.9, 0, 3.5, 1)],
      [stroke((0.6, 4.0), (0.8, 4.0)),
       stroke((-0.35, top(slope45, -0.35)), (1.65, top(ledge45, 1.65)), wait=90)],
      "A wheel waits at the foot of the pink ball's slope, in front of it; beyond a gap the blue ball stands on a ledge with nothing behind it.",
      "Let the wheel go first: a dash anywhere sets everything rolling, and the wheel drops into the gap. Then a bridge over the gap for the pink ball. A bridge drawn at once carries the wheel across, and it knocks the blue ball off.")

slope46, ledge46 = ob("PlatformLong", -1.4, 1.6, -15), ob("PlatformShort", 1.9, 0.6, -6)
level(46, (-2.4, 2.35), (1.55, 2.1),
      [slope46, ledge46, ob("Switch", 1.55, 0.8, -6), ob("Wire", 0.72, 1.2, -24, 0.5, 1),
       ob("Lava", 0.6, -3.85, 0, 2.2, 1), ob("Spikes", -1.9, -3.9, 0, 0.7, 1)],
      [stroke((2.45, 1.5), (2.45, top(ledge46, 2.45)), (2.15, top(ledge46, 2.15)), wait=20),
       stroke((-0.3, top(slope46, -0.3)), (0.15, top(slope46, 0.15)), (1.35, top(ledge46, 1.35)), wait=40)],
      "A live wire lies across the gap between the pink ball's slope and the blue ball's ledge, just where a bridge would go; the blue ball hangs over the switch.",
      "First a wall at the ledge's low end, which lets the balls go: the blue ball drops onto the switch, the wire goes, and the blue ball rolls against the wall. Then, before the pink ball reaches the gap, a bridge where the wire was. A bridge drawn first runs into the live wire.")

shelf47, ledge47 = ob("PlatformLong", -1.65, 1.4, 0, 0.8, 1), ob("PlatformShort", 2.05, 0.2)
level(47, (-2.45, 2.4), (0.15, 3.3),
      [shelf47, ledge47, ob("Bumper", 0.0, -1.0), ob("Block", 2.75, 1.0, 0, 0.2, 1.4),
       ob("Lava", 0.3, -3.85, 0, 2.0, 1), ob("Spikes", -2.0, -3.9, 0, 0.6, 1)],
      [stroke((-2.75, top(shelf47, -2.75)), (-1.95, top(shelf47, -1.95)), (-2.75, top(shelf47, -2.75) + 0.2),
              (-2.75, top(shelf47, -2.75) + 0.2), wait=20),
       stroke((-0.75, top(shelf47, -0.75)), (-0.3, top(shelf47, -0.75)), (1.55, top(ledge47, 1.55)), wait=80)],
      "The blue ball hangs over a bumper in the gap between the pink ball's shelf and the ledge beyond; the pink ball lands on its shelf and stays.",
      "First a wedge under the pink ball, which lets both balls go: the blue ball drops past the shelf onto the bumper, which throws it up and over onto the ledge. Then, as it comes down, a bridge from the shelf to the ledge for the pink ball. A bridge drawn first stops the blue ball on its way down, or on its way back up.")

shelf48, pit48, ledge48 = ob("PlatformShort", -2.0, 1.0), ob("PlatformShort", 0.45, -0.7, 0, 0.7, 1), ob("PlatformShort", 1.75, -0.2)
level(48, (-2.4, 1.9), (1.6, 0.25),
      [shelf48, pit48, ledge48, ob("Block", -0.05, -0.45, 0, 0.15, 0.4), ob("Wheel", 0.45, 2.0),
       ob("Block", 2.7, 0.35, 0, 0.2, 0.8), ob("Lava", -0.3, -3.85, 0, 2.5, 1)],
      [stroke((-2.75, top(shelf48, -2.75)), (-1.95, top(shelf48, -1.95)), (-2.75, top(shelf48, -2.75) + 0.3),
              (-2.75, top(shelf48, -2.75) + 0.08), wait=20),
       stroke((-1.45, top(shelf48, -1.45)), (-1.1, top(shelf48, -1.45)), (0.55, 0.4), wait=40)],
      "A wheel hangs over a shallow pit between the pink ball's shelf and the blue ball's ledge; there is nothing for a bridge to rest on.",
      "First a wedge under the pink ball, which lets everything go: the wheel drops into the pit and sits there. Then a bridge from the shelf down onto the wheel: the pink ball rolls over it and drops onto the blue ball's ledge. A bridge drawn first has no far end to rest on and tips into the pit.")

# Pack 9: moving pieces of the catalogue: the seesaw, platforms that travel, turning bars
# and one-way gates.

floor49 = ob("PlatformLong", 0.4, -1.5)
level(49, (1.3, 1.2), (-0.95, -1.05),
      [floor49, ob("GateLeft", 0.55, -0.25), ob("Block", -1.5, -1.0), ob("Spikes", 0, -3.9, 0, 4, 1),
       ob("Block", 2.2, -1.1, 0, 0.3, 0.5)],
      [stroke((1.85, top(floor49, 1.85)), (0.85, top(floor49, 0.85)), (1.85, top(floor49, 1.85) + 0.7),
              (1.85, top(floor49, 1.85) + 0.08))],
      "The pink ball drops onto a flat floor and stays; the blue ball waits behind a gate that opens only to the left.",
      "A wedge under the pink ball, sloping left: it rolls down, swings the gate open its way and meets the blue ball.")

rimL50, rimR50 = ob("Pillar", 0.75, -2.3), ob("Pillar", 1.9, -2.3)
level(50, (0.85, 2.5), (-0.3, 0.55),
      [ob("Seesaw", -1.2, 0.0), ob("PlatformShort", 0.5, 2.0, 5, 0.8, 1), rimL50, rimR50,
       ob("Spikes", 0, -3.9, 0, 4, 1), ob("Pillar", 2.7, -0.5, 0, 1, 1.5)],
      [stroke((0.6, top(rimL50, 0.75)), (0.93, top(rimL50, 0.75)), (1.32, -1.85), (1.72, top(rimR50, 1.9)),
              (2.05, top(rimR50, 1.9)))],
      "The blue ball drops onto a seesaw, tips it and rolls off its low end into the spikes; the pink ball trickles off a shelf onto the seesaw much later.",
      "A cup across the two pillars below the seesaw's low end: the blue ball rolls into it, and the pink ball, landing on the tipped seesaw, follows it down.")

left51, right51 = ob("PlatformShort", -2.55, -0.5), ob("PlatformShort", 2.55, -0.5)
level(51, (-2.2, 0.6), (-0.6, 0.0),
      [left51, right51, ob("PlatformMovingSlow", 0.0, -0.5), ob("Lava", -0.8, -3.85, 0, 1.4, 1), ob("Lava", 0.8, -3.85, 0, 1.4, 1)],
      [stroke((-2.75, top(left51, -2.75)), (-1.95, top(left51, -1.95)), (-2.75, top(left51, -2.75) + 0.6),
              (-2.75, top(left51, -2.75) + 0.08), wait=150)],
      "A platform shuttles over the lava; the blue ball hangs over one end of its run, and the pink ball lands on a flat ledge beside it and stays.",
      "Wait until the platform comes under the blue ball, then draw a wedge under the pink ball: the blue ball drops onto the platform and the pink one rolls onto it too.")

left52, right52 = ob("PlatformShort", -1.9, -0.5), ob("PlatformShort", 1.9, -0.5)
level(52, (-2.3, 0.6), (2.2, -0.05),
      [left52, right52, ob("PlatformLift", 0.0, -0.5), ob("Spikes", 0, -3.9, 0, 4, 1), ob("Block", 2.75, 0.0, 0, 0.2, 0.6)],
      [stroke((-2.6, top(left52, -2.6)), (-1.7, top(left52, -1.7)), (-2.6, top(left52, -2.6) + 0.6),
              (-2.6, top(left52, -2.6) + 0.08), wait=108)],
      "A lift rises and sinks in the gap between the pink ball's ledge and the blue ball's; the pink ball lands on its ledge and stays.",
      "A wedge under the pink ball, drawn so that the ball reaches the gap just as the lift comes level with the ledges: it rolls across the lift to the blue one.")

slope53, right53 = ob("PlatformLong", -2.0, 0.75, -20, 0.8, 1), ob("PlatformShort", 2.0, -0.1)
level(53, (-2.45, 1.45), (2.2, 0.35),
      [slope53, right53, ob("BarAnticlockwise", 0.1, -1.05), ob("Lava", 0.0, -3.85, 0, 2.5, 1), ob("Block", 2.75, 0.35, 0, 0.2, 0.6)],
      [stroke((-1.2, top(slope53, -1.2)), (-0.78, top(slope53, -0.87)), (0.1, 0.46), (1.05, 0.32), (1.55, top(right53, 1.55)))],
      "A bar turns in the gap between the pink ball's slope and the blue ball's ledge, sweeping anything in the gap away.",
      "An arch from the slope over the turning bar to the ledge, high enough that the bar passes under it: the pink ball rolls over it.")

left54 = ob("PlatformShort", -2.55, -1.0)
level(54, (-2.2, 0.1), (-0.6, -0.5),
      [left54, ob("PlatformShort", 2.55, -1.0), ob("PlatformMovingFast", 0.0, -1.0), ob("Spikes", 0, -3.9, 0, 4, 1),
       ob("BarClockwise", 0.0, 2.6)],
      [stroke((-2.75, top(left54, -2.75)), (-1.95, top(left54, -1.95)), (-2.75, top(left54, -2.75) + 0.6),
              (-2.75, top(left54, -2.75) + 0.08), wait=52)],
      "A fast platform darts over the spikes; the blue ball hangs over one end of its run, and the pink ball lands on a flat ledge beside it.",
      "A wedge under the pink ball, drawn just as the platform comes under the blue ball: the blue ball drops onto it and the pink one rolls on after it.")

# Pack 10: everything together.

ledge55 = ob("PlatformShort", 1.45, -0.5)
level(55, (-1.9, -0.05), (-0.7, -0.05),
      [ob("Conveyor", -0.8, -0.5, 0, 1, 1, 0, 50), ledge55, ob("Wire", 2.3, 0.15, 90, 0.6, 1), ob("Switch", -2.3, 2.95),
       ob("Lava", 1.6, -3.85, 0, 1.5, 1), ob("Block", -2.2, 2.5, 0, 1.2, 0.6)],
      [stroke((2.0, 0.55), (2.0, top(ledge55, 2.0)), (1.45, top(ledge55, 1.45)))],
      "Both balls ride a belt onto a ledge that ends in a live wire; the only switch sits out of reach on a high block.",
      "A wall on the ledge before the wire, its foot lying on the ledge: the blue ball stops against it and the pink one runs into it, short of the wire.")

blueLedge56 = ob("PlatformLong", 1.3, 0.5, 0, 0.8, 1)
level(56, (-2.4, 1.15), (2.15, 2.1),
      [ob("Conveyor", -1.3, 0.7, 0, 1, 1, 0, 60), blueLedge56, ob("Switch", 1.45, 0.85), ob("Wire", 0.5, 0.8, 0, 0.5, 1),
       ob("Spikes", 0, -3.9, 0, 4, 1)],
      [stroke((2.48, top(blueLedge56, 2.48)), (1.98, top(blueLedge56, 1.98)), (2.48, top(blueLedge56, 2.48) + 0.42),
              (2.48, top(blueLedge56, 2.48) + 0.08))],
      "A belt carries the pink ball onto a ledge whose near end is a live wire; the switch is between the wire and the blue ball.",
      "A small wedge under the blue ball: it rolls back onto the switch and the wire goes before the belt delivers the pink ball.")

level(57, (-2.2, -0.05), (2.3, -0.3),
      [ob("Conveyor", -1.3, -0.5, 0, 1, 1, 0, 60), ob("Pillar", 0.4, -1.6), ob("PlatformShort", 2.05, -0.75),
       ob("GateRight", 0.95, 0.55), ob("Lava", 0.8, -3.85, 0, 1.5, 1), ob("Bumper", 2.3, 2.0), ob("Block", 2.75, -0.3, 0, 0.2, 0.6)],
      [stroke((0.31, -0.47), (1.48, -0.47))],
      "A belt carries the pink ball towards a gap; beyond it, behind a one-way gate, waits the blue ball.",
      "A bridge from the belt's end over the pillar to the ledge: the belt hands the pink ball over, and it pushes through the gate to the blue one.")


belt58, ledge58, chute58 = ob("Conveyor", -1.3, 1.0, 0, 1, 1, 0, 60), ob("PlatformShort", 1.5, 0.85, 0, 0.6, 1), ob("PlatformShort", 2.15, -0.6, 25, 0.6, 1)
level(58, (-2.2, 1.45), (0.85, -2.45),
      [belt58, ob("Pillar", 0.4, 0.0), ledge58, chute58, ob("Switch", 2.2, -0.36, 25, 0.6, 0.6),
       ob("PlatformShort", 0.85, -2.9, 0, 0.6, 1), ob("Wire", 0.85, -1.85, 0, 0.45, 1), ob("Wire", 0.30, -2.4, 90, 0.5, 1),
       ob("Lava", -0.2, -3.85, 0, 2.0, 1), ob("Block", 2.75, 0.0, 0, 0.2, 2.0)],
      [stroke((0.28, top(belt58, 0.28, 0.12)), (1.3, top(belt58, 1.3, 0.12)))],
      "A belt carries the pink ball towards a gap; beyond it, a switch on a chute, and far below, in a cage of live wires, the blue ball.",
      "A bridge from the belt's end over the pillar to the ledge: the pink ball crosses, drops onto the switch, the cage goes, and the chute sends it down onto the blue ball.")

slope59 = ob("PlatformLong", -1.6, 2.2, -15, 0.8, 1)
level(59, (-2.45, 2.75), (0.85, 0.0),
      [slope59, ob("Seesaw", 0.3, -0.5), ob("Block", 1.65, -1.25, 0, 0.3, 1), ob("Lava", 0.5, -3.85, 0, 2.6, 1)],
      [stroke((1.50, 0.6), (1.50, -0.3), (1.15, -0.3))],
      "The blue ball drops onto a seesaw, tips it and rolls off its low end into the lava; the pink ball flies off a high slope towards that end a moment later.",
      "An L on the plank near its far end, drawn while the seesaw is still level: the seesaw tips onto its stop, the blue ball rolls against the L, and the pink ball flies off its slope onto it.")

shelf60, slope60, ledge60 = ob("PlatformShort", -2.0, 2.4, 0, 0.8, 1), ob("PlatformLong", -0.8, 0.9, -10, 0.8, 1), ob("PlatformShort", 2.0, 0.2, -6, 0.9, 1)
level(60, (-2.3, 3.3), (2.05, 0.68),
      [shelf60, slope60, ob("Switch", -0.5, 1.08, -10, 0.6, 0.6), ledge60, ob("Wire", 1.62, 0.9, 90, 0.5, 1),
       ob("Spikes", 0.9, -3.9, 0, 2.2, 1), ob("Lava", -1.8, -3.85, 0, 1.0, 1), ob("Bumper", 0.7, -1.6)],
      [stroke((-2.5, top(shelf60, -2.5)), (-1.85, top(shelf60, -1.85)), (-2.5, top(shelf60, -2.5) + 0.3),
              (-2.5, top(shelf60, -2.5) + 0.08)),
       stroke((2.62, 1.5), (2.62, top(ledge60, 2.62)), (2.45, top(ledge60, 2.45)), wait=4),
       stroke((0.1, top(slope60, 0.1)), (0.5, top(slope60, 0.5)), (1.45, top(ledge60, 1.45)), wait=4)],
      "The last level: the pink ball lands on a flat shelf and stays; below, a slope with the switch runs to a gap, and beyond it the blue ball, behind a live wire, hangs over a ledge that tips towards nothing.",
      "Three strokes, quickly: a wedge to set the pink ball going, which lets the blue ball go too; a wall at the ledge's far end before the blue ball rolls off; and a bridge over the gap. The pink ball presses the switch on its way, the wire goes, and it rolls across to the blue one.")
