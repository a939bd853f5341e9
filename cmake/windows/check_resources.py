#!/usr/bin/env python3
"""Reads the version resource and the application manifest back from a built Windows
program (its .rsrc section) and checks them; optionally checks that it carries no debug
sections.

  check_resources.py <program.exe> --description D --version V --product P --name N
                     [--no-debug-sections]
"""
import argparse
import struct
import sys
import xml.etree.ElementTree as ET

RT_VERSION = 16
RT_MANIFEST = 24

# The Windows versions the programs declare, Vista to 11 (10 and 11 share one).
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


class PeImage:
    """The sections of a PE image and reads by relative virtual address."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        (_, sections, _, symbols_at, symbols, optional_size, _) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
        strings = symbols_at + 18 * symbols  # the COFF string table holds long names
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            raw_name, vsize, rva, raw_size, raw_at = struct.unpack_from("<8sIIII", data, table + 40 * i)
            name = raw_name.rstrip(b"\0").decode("latin-1")
            if name.startswith("/") and symbols_at:
                start = strings + int(name[1:])
                name = data[start:data.index(b"\0", start)].decode("latin-1")
            self.sections.append((name, rva, max(vsize, raw_size), raw_at))

    def read(self, rva, size):
        for _, start, length, raw_at in self.sections:
            if start <= rva < start + length:
                at = raw_at + rva - start
                return self.data[at:at + size]
        raise ValueError("address %#x is in no section" % rva)

    def resources(self):
        """{(type, name): [data, ...]} for numbered types and names, one per language."""
        if not self.resource_rva:
            return {}
        root = self.resource_rva
        found = {}

        def entries(offset):
            header = self.read(root + offset, 16)
            named, numbered = struct.unpack_from("<HH", header, 12)
            body = self.read(root + offset + 16, 8 * (named + numbered))
            return [struct.unpack_from("<II", body, 8 * i) for i in range(named + numbered)]

        for type_id, type_at in entries(0):
            for name_id, name_at in entries(type_at & 0x7FFFFFFF):
                for _, language_at in entries(name_at & 0x7FFFFFFF):
                    rva, size = struct.unpack("<II", self.read(root + language_at, 8))
                    found.setdefault((type_id, name_id), []).append(self.read(rva, size))
        return found


def version_blocks(data, at=0):
    """One block of a version resource: (key, value bytes, children), and its end."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        block, child_end = version_blocks(data, child)
        children.append(block)
        child = (child_end + 3) & ~3
    return (key, value, children), end


def read_version(data):
    (key, fixed, children), _ = version_blocks(data)
    if key != "VS_VERSION_INFO":
        raise ValueError("version resource key %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        raise ValueError("no fixed file information")
    numbers = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for child_key, _, tables in children:
        if child_key == "StringFileInfo":
            for _, _, entries in tables:
                for name, value, _ in entries:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    return numbers(file_ms, file_ls), numbers(product_ms, product_ls), strings


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--description", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--no-debug-sections", action="store_true")
    args = parser.parse_args()

    with open(args.program, "rb") as f:
        image = PeImage(f.read())
    resources = image.resources()
    faults = []

    numbers = [int(n) for n in args.version.split(".")] + [0, 0, 0, 0]
    version4 = ".".join(str(n) for n in numbers[:4])
    versions = resources.get((RT_VERSION, 1), [])
    if len(versions) != 1:
        faults.append("%d version resources numbered 1, not one" % len(versions))
    else:
        file_version, product_version, strings = read_version(versions[0])
        expected = {
            "FileDescription": args.description,
            "FileVersion": args.version,
            "ProductName": args.product,
            "ProductVersion": args.version,
            "InternalName": args.name,
            "OriginalFilename": args.name + ".exe",
        }
        for key, value in expected.items():
            if strings.get(key) != value:
                faults.append("%s is %r, not %r" % (key, strings.get(key), value))
        if file_version != version4 or product_version != version4:
            faults.append("binary versions %s and %s, not %s" % (file_version, product_version, version4))

    manifests = resources.get((RT_MANIFEST, 1), [])
    if len(manifests) != 1 or len([k for k in resources if k[0] == RT_MANIFEST]) != 1:
        faults.append("not exactly one manifest, numbered 1")
    else:
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1",
              "c": "urn:schemas-microsoft-com:compatibility.v1",
              "v3": "urn:schemas-microsoft-com:asm.v3"}
        root = ET.fromstring(manifests[0])
        declared = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS", ns)}
        for guid, system in SUPPORTED_OS.items():
            if guid not in declared:
                faults.append("manifest does not declare %s" % system)
        if declared - set(SUPPORTED_OS):
            faults.append("manifest declares unknown systems %s" % sorted(declared - set(SUPPORTED_OS)))
        levels = [e.get("level") for e in root.iter("{%s}requestedExecutionLevel" % ns["v3"])]
        if levels != ["asInvoker"]:
            faults.append("execution levels %s, not asInvoker" % levels)
        identity = root.find("v1:assemblyIdentity", ns)
        if identity is None or identity.get("version") != version4:
            faults.append("manifest identity version is not %s" % version4)

    if args.no_debug_sections:
        debug = [name for name, _, _, _ in image.sections if name.startswith(".debug")]
        if debug:
            faults.append("debug sections in a release build: %s" % " ".join(debug))

    for fault in faults:
        print("%s: %s" % (args.program, fault), file=sys.stderr)
    if not faults:
        print("%s: version %s, %r, manifest for Vista to 11" % (args.program, args.version, args.description))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
