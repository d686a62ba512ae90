#!/usr/bin/env python3
"""Writes the room templates of Resources/Scripts/Levels/ from the plans below.

A plan is drawn with x to the right and z downwards:
  #  wall tile     D  door (wall tile with the door flag)
  .  floor         E  player entrance   X  level exit   !  trigger tile
  s  random enemy spawn point           Z  fixed spawn of a zombie
  L  floor under a light                P, B, C, T  floor under a pillar,
                                        barrel, crate or torch (static meshes)
Walls face the floors next to a wall tile; caps go where two walls of a tile meet
(type 1) and at outside corners (type 2). Run from the repository root.
"""

import math
import os
import sys

ROOM_FLOOR, ROOM_WALL, RAIL, WALL_DETAIL = 2, 3, 3, 8
ENTRANCE_FLOOR, EXIT_FLOOR, FLOOR_DETAIL = 9, 10, 4
NO_TEXTURE = 4294967295
MESHES = {"P": 0, "B": 1, "C": 2, "T": 3}
FLOORS = set(".EXs!ZLPBCT")
WALLS = set("#D")

ROOMS = {
    "entrance.enter.xml": (0, 0, [
        "###D###",
        "#.....#",
        "#.L...#",
        "D..E..D",
        "#...B.#",
        "#.....#",
        "###D###",
    ]),
    "enter2.enter.xml": (-5, -3, [
        "#####D#####",
        "#.........#",
        "#.P.....P.#",
        "#....E....D",
        "#.P..L..P.#",
        "#.........#",
        "###########",
    ]),
    "Angle.enter.xml": (2, 1, [
        "#####",
        "#...#",
        "#.E.D",
        "#...#",
        "#...######",
        "#..L.....#",
        "#.C......D",
        "##########",
    ]),
    "exit.exit.xml": (0, 0, [
        "###D###",
        "#.....#",
        "#..X..#",
        "#.L...#",
        "#.....#",
        "###D###",
    ]),
    "exitNew.exit.xml": (-4, -4, [
        "####D####",
        "#.......#",
        "#.P...P.#",
        "#.......#",
        "D...X...D",
        "#.......#",
        "#.P.L.P.#",
        "#.......#",
        "#########",
    ]),
    "Angle.exit.xml": (-20, -12, [
        "    #####",
        "    #...#",
        "    D.X.#",
        "    #...#",
        "#####...#",
        "#.L.....#",
        "D.....B.#",
        "#########",
    ]),
    "room.room.xml": (0, 0, [
        "####D####",
        "#.......#",
        "#.s...L.#",
        "D.......D",
        "#.B...s.#",
        "#.......#",
        "####D####",
    ]),
    "room2.room.xml": (0, 0, [
        "######D######",
        "#...........#",
        "#.P..L..P...#",
        "#.....s.....#",
        "D...........D",
        "#.Z.......s.#",
        "#.P..L..P...#",
        "#...........#",
        "######D######",
    ]),
    "room3.room.xml": (-6, -4, [
        "    ##D##",
        "    #...#",
        "    #.s.#",
        "#####...#####",
        "D.....L.....D",
        "#####...#####",
        "    #.!.#",
        "    #...#",
        "    ##D##",
    ]),
    "room4.room.xml": (0, 0, [
        "#######D#######",
        "#.............#",
        "D.s..T..L..s..D",
        "#.......!.....#",
        "#######D#######",
    ]),
    "room5.room.xml": (0, 0, [
        "#####D#####",
        "#.........#",
        "#.s.....L.#",
        "#..#####..#",
        "D..#####..D",
        "#..#####..#",
        "#.L.....s.#",
        "#.........#",
        "#####D#####",
    ]),
    "box.room.xml": (0, 0, [
        "##D##",
        "#...#",
        "#.s.#",
        "#.L.#",
        "#####",
    ]),
    "awesome.room.xml": (3, -2, [
        "   ######D######",
        "   #...........#",
        "   #.P.......P.#",
        "####...........####",
        "D....s..L...s.....D",
        "####.....!.....####",
        "   #.P...C...P.#",
        "   #.....Z.....#",
        "   ######D######",
    ]),
}

SIDES = [(0, -1), (1, 0), (0, 1), (-1, 0)]
# Corner c lies between sides CORNER_SIDES[c]; its diagonal neighbour is CORNER_DIAG[c].
CORNER_SIDES = [(3, 0), (2, 3), (1, 2), (0, 1)]
CORNER_DIAG = [(-1, -1), (-1, 1), (1, 1), (1, -1)]


def cells(plan):
    for z, row in enumerate(plan):
        for x, c in enumerate(row):
            if c != " ":
                yield x, z, c


def check(name, plan):
    grid = {(x, z): c for x, z, c in cells(plan)}
    at = lambda x, z: grid.get((x, z), " ")
    spawns = []
    for (x, z), c in grid.items():
        if c in FLOORS:
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    if at(x + dx, z + dz) == " ":
                        sys.exit(f"{name}: floor ({x}, {z}) is open to the outside")
            if c in "sZ":
                spawns.append((x, z))
        if c == "D":
            kinds = [at(x + dx, z + dz) for dx, dz in SIDES]
            if sum(k in FLOORS for k in kinds) != 1 or sum(k == " " for k in kinds) != 1:
                sys.exit(f"{name}: door ({x}, {z}) does not lead from the floor to the outside")
    for i, a in enumerate(spawns):
        for b in spawns[i + 1:]:
            if 9 * ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) < 125:
                sys.exit(f"{name}: spawn points {a} and {b} are too close")


def floor_xml(x, z, c, out):
    spawn = {"E": 1, "X": 2, "s": 3, "Z": 3, "!": 4}.get(c, 0)
    base = {"E": ENTRANCE_FLOOR, "X": EXIT_FLOOR}.get(c, ROOM_FLOOR)
    detail = FLOOR_DETAIL if (x * 7 + z * 3) % 11 == 0 else NO_TEXTURE
    out.append("\t\t<FloorTile>")
    out.append(f"\t\t\t\t<SpawnType>{spawn}</SpawnType>")
    if c == "Z":
        out.append("\t\t\t\t<Entity>Zombie.cfg</Entity>")
    orient = (0, 1) if c != "E" else (1, 0)
    out.append(f"\t\t\t\t<SpawnOrientX>{orient[0]}</SpawnOrientX>")
    out.append(f"\t\t\t\t<SpawnOrientZ>{orient[1]}</SpawnOrientZ>")
    out += ["\t\t\t<Position>", f"\t\t\t\t<X>{x}</X>", f"\t\t\t\t<Z>{z}</Z>", "\t\t\t</Position>"]
    out += ["\t\t\t<Texture>", f"\t\t\t\t<Layer1>{base}</Layer1>", f"\t\t\t\t<Layer2>{detail}</Layer2>",
            "\t\t\t</Texture>"]
    out.append("\t\t</FloorTile>")


def wall_xml(x, z, c, is_floor, out):
    walls = [s for s, (dx, dz) in enumerate(SIDES) if is_floor(x + dx, z + dz)]
    out.append("\t\t<WallTile>")
    out.append(f"\t\t\t<Flags>{1 if c == 'D' else 0}</Flags>")
    out += ["\t\t\t<Position>", f"\t\t\t\t<X>{x}</X>", f"\t\t\t\t<Z>{z}</Z>", "\t\t\t</Position>"]
    out.append(f"\t\t\t<RailTexture>{RAIL}</RailTexture>")
    for s in walls:
        detail = WALL_DETAIL if (x + 2 * z + s) % 9 == 0 else NO_TEXTURE
        out += ["\t\t\t<Wall>", f"\t\t\t\t<Direction>{s}</Direction>", "\t\t\t\t<Texture>",
                f"\t\t\t\t\t<Layer1>{ROOM_WALL}</Layer1>", f"\t\t\t\t\t<Layer2>{detail}</Layer2>",
                "\t\t\t\t</Texture>", "\t\t\t</Wall>"]
    for corner in range(4):
        a, b = CORNER_SIDES[corner]
        cap = 0
        if a in walls and b in walls:
            cap = 1
        else:
            ddx, ddz = CORNER_DIAG[corner]
            if is_floor(x + ddx, z + ddz) and not is_floor(x + ddx, z) and not is_floor(x, z + ddz):
                cap = 2
        out += ["\t\t\t<Cap>", f"\t\t\t\t<Corner>{corner}</Corner>", f"\t\t\t\t<Type>{cap}</Type>", "\t\t\t</Cap>"]
    out.append("\t\t</WallTile>")


def room_xml(plan, x0, z0):
    grid = {(x + x0, z + z0): c for x, z, c in cells(plan)}
    is_floor = lambda x, z: grid.get((x, z), " ") in FLOORS
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>', "<DataFile>", "\t<Header>",
           "\t\t<Type>LevelSettings</Type>", "\t\t<Version>0.1</Version>", "\t</Header>", "\t<LevelSettings>",
           "\t\t<Tileset>default.tst.xml</Tileset>"]
    for (x, z), c in sorted(grid.items(), key=lambda i: ((i[0][1] & 0xFFFF) << 16) | (i[0][0] & 0xFFFF)):
        if c in FLOORS:
            floor_xml(x, z, c, out)
    for (x, z), c in sorted(grid.items(), key=lambda i: ((i[0][1] & 0xFFFF) << 16) | (i[0][0] & 0xFFFF)):
        if c in WALLS:
            wall_xml(x, z, c, is_floor, out)
    light = 0
    for (x, z), c in sorted(grid.items()):
        if c != "L":
            continue
        out += ["\t\t<Light>", f"\t\t\t<ID>{light}</ID>", "\t\t\t<Enabled>1</Enabled>", "\t\t\t<Position>",
                f"\t\t\t\t<X>{3 * x + 1.5}</X>", "\t\t\t\t<Y>6</Y>", f"\t\t\t\t<Z>{3 * z - 1.5}</Z>", "\t\t\t</Position>"]
        for tag, rgba in (("Ambient", (0.1, 0.1, 0.1, 1)), ("Diffuse", (1, 0.85, 0.6, 1)),
                          ("Specular", (0, 0, 0, 1))):
            out += [f"\t\t\t<{tag}>", f"\t\t\t\t<A>{rgba[3]}</A>", f"\t\t\t\t<R>{rgba[0]}</R>",
                    f"\t\t\t\t<G>{rgba[1]}</G>", f"\t\t\t\t<B>{rgba[2]}</B>", f"\t\t\t</{tag}>"]
        out += ["\t\t\t<ConstantAttenuation>1</ConstantAttenuation>",
                "\t\t\t<LinearAttenuation>0.01</LinearAttenuation>",
                "\t\t\t<QuadraticAttenuation>0.0005</QuadraticAttenuation>", "\t\t</Light>"]
        light += 1
    mesh = 0
    for (x, z), c in sorted(grid.items()):
        if c not in MESHES:
            continue
        out += ["\t\t<StaticMesh>", f"\t\t\t<ID>{mesh}</ID>", f"\t\t\t<Model>{MESHES[c]}</Model>",
                "\t\t\t<Position>", f"\t\t\t\t<X>{3 * x + 1.5}</X>", "\t\t\t\t<Y>0</Y>",
                f"\t\t\t\t<Z>{3 * z - 1.5}</Z>", "\t\t\t</Position>", f"\t\t\t<Direction>{(x + z) % 4}</Direction>",
                "\t\t</StaticMesh>"]
        mesh += 1
    out += ["\t</LevelSettings>", "</DataFile>"]
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "Resources/Scripts/Levels"
    for name, (x0, z0, plan) in ROOMS.items():
        check(name, plan)
        with open(os.path.join(folder, name), "w") as f:
            f.write(room_xml(plan, x0, z0))


if __name__ == "__main__":
    main()
