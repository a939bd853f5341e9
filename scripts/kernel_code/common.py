"""What the shape checks share: the fault they raise, the instructions no kernel may
hold, and the reading of AT&T numbers."""


class Fault(Exception):
    pass


# Instructions that no kernel may hold: fences, locked instructions and prefetches change
# the traffic a kernel claims to make.
FORBIDDEN_ANYWHERE = r"fence|\block\b|prefetch"


def number(text):
    """An AT&T displacement or immediate: "0x10", "-0x8", "12", "" (none)."""
    return int(text, 0) if text else 0
