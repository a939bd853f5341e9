"""The kernel-code check: each benchmark's kernel table, read through the build's own
preprocessor, and the disassembly of its built kernels, checked shape by shape."""
