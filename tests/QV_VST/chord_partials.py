#!/usr/bin/env python3
"""Checks a rendered chord: the strongest partials of the held part sit at the chord's pitches and the peak is
audible.  Usage: chord_partials.py FILE.wav NOTE...  (standard library only)
Exit 0 when they are, 1 when they are not, 2 when the chord is not whole in the file."""
import math
import struct
import sys
import wave


def read_mono(path):
    with wave.open(path, "rb") as w:
        rate, channels, width, frames = w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(frames)
    if width == 2:
        samples = struct.unpack("<%dh" % (len(raw) // 2), raw)
        scale = 32768.0
    elif width == 3:
        samples = [int.from_bytes(raw[i:i + 3], "little", signed=True) for i in range(0, len(raw), 3)]
        scale = 8388608.0
    elif width == 4:
        samples = struct.unpack("<%di" % (len(raw) // 4), raw)
        scale = 2147483648.0
    else:
        sys.exit("unsupported sample width %d" % width)
    mono = [sum(samples[i:i + channels]) / (channels * scale) for i in range(0, len(samples), channels)]
    return rate, mono


def power(signal, rate, frequency):
    """Goertzel power at one frequency over a Hann-windowed stretch."""
    n = len(signal)
    coefficient = 2.0 * math.cos(2.0 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for i, x in enumerate(signal):
        w = 0.5 - 0.5 * math.cos(2.0 * math.pi * i / (n - 1))
        s0 = x * w + coefficient * s1 - s2
        s2, s1 = s1, s0
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


def not_recorded(message):
    """Exit 2: the chord is not whole in the file, so a recording of a live host may be made again."""
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(2)


def main():
    path, notes = sys.argv[1], [int(n) for n in sys.argv[2:]]
    rate, mono = read_mono(path)
    peak = max(abs(x) for x in mono)
    # The held part of the chord: one second from 0.9 s after it starts, past the attack. It starts at the first
    # sample at -60 dBFS after 50 ms below that: a render from before the chord starts gives 1.0 s to 2.0 s, and a
    # recording that begins inside a chord waits for the next one.
    quiet, onset = 0, None
    for i, x in enumerate(mono):
        if abs(x) < 0.001:
            quiet += 1
        elif quiet >= rate // 20:
            onset = i
            break
        else:
            quiet = 0
    if onset is None:
        not_recorded("no chord starts after a silence")
    held = mono[onset + int(0.9 * rate):onset + int(1.9 * rate)]
    if len(held) < int(0.9 * rate):
        not_recorded("the recording ends before the chord has sounded for 1.9 s")
    candidates = range(36, 97)
    powers = {m: power(held, rate, 440.0 * 2 ** ((m - 69) / 12.0)) for m in candidates}
    strongest = sorted(powers, key=powers.get, reverse=True)[:len(notes)]
    peak_db = 20 * math.log10(peak) if peak > 0 else -999
    print("peak_dbfs=%.2f strongest=%s expected=%s" % (peak_db, sorted(strongest), sorted(notes)))
    if peak_db < -40:
        sys.exit("FAIL: the chord is not audible (peak %.1f dBFS)" % peak_db)
    if sorted(strongest) != sorted(notes):
        sys.exit("FAIL: the strongest partials are not the chord's notes")
    print("OK")


if __name__ == "__main__":
    main()
