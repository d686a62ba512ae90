#!/usr/bin/env python3
"""Writes the title movies Resources/Graphics/Movies/Intro1.avi to Intro3.avi.

Each frame is four flat quadrants whose colours drift from frame to frame, so a
reader can tell which frame it decoded and check its pixels exactly: the video is
lossless (FFV1, RGB) and the soundtrack a plain tone in 16-bit PCM. The pattern is
QuadrantColours below; tests/movie computes the same colours.

Usage: gen_movies.py [output folder]   (default: Resources/Graphics/Movies)
"""
import os
import subprocess
import sys

# (file, width, height, frames per second, seconds, tone in Hz or None)
MOVIES = [
    ("Intro1.avi", 64, 48, 25, 3, 440),
    ("Intro2.avi", 128, 96, 10, 2, None),
    ("Intro3.avi", 64, 48, 20, 2, 330),
]


def QuadrantColours(movie, frame):
    """Blue, green, red of the top-left, top-right, bottom-left, bottom-right quadrants."""
    return [
        ((frame * 8) % 256, 40 * movie, 200),
        (255 - (frame * 8) % 256, 100, 30 * movie),
        (50, (frame * 5) % 256, 255 - 40 * movie),
        ((frame * 3) % 256, 255 - (frame * 3) % 256, 128),
    ]


def Frame(movie, frame, width, height):
    tl, tr, bl, br = (bytes(c) for c in QuadrantColours(movie, frame))
    half = width // 2
    top = tl * half + tr * (width - half)
    bottom = bl * half + br * (width - half)
    return top * (height // 2) + bottom * (height - height // 2)


def Write(folder, movie, name, width, height, fps, seconds, tone):
    path = os.path.join(folder, name)
    command = ["ffmpeg", "-y", "-loglevel", "error", "-fflags", "+bitexact",
               "-f", "rawvideo", "-pix_fmt", "bgr24", "-s", f"{width}x{height}", "-r", str(fps), "-i", "-"]
    if tone is not None:
        command += ["-f", "lavfi", "-i", f"sine=frequency={tone}:sample_rate=22050:duration={seconds}"]
    command += ["-map", "0:v", "-c:v", "ffv1", "-pix_fmt", "bgr0", "-flags:v", "+bitexact"]
    if tone is not None:
        command += ["-map", "1:a", "-c:a", "pcm_s16le", "-ac", "1", "-flags:a", "+bitexact"]
    command += [path]
    frames = b"".join(Frame(movie, n, width, height) for n in range(fps * seconds))
    subprocess.run(command, input=frames, check=True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "Resources/Graphics/Movies"
    os.makedirs(folder, exist_ok=True)
    for movie, (name, width, height, fps, seconds, tone) in enumerate(MOVIES, start=1):
        Write(folder, movie, name, width, height, fps, seconds, tone)


if __name__ == "__main__":
    main()
