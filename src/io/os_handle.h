// Windows handles as the program's descriptors.  Descriptors 0, 1 and 2
// stand for the standard handles, whatever they are at the moment; any
// other descriptor is the value of a handle the program opened.  A kernel
// handle's value is a small multiple of four that fits in 32 bits (the
// system keeps it so for 32-bit processes), so it is never 0, 1 or 2 and
// never -1, the descriptor of no file.  Part of the Windows system-call
// files only.
#pragma once

// The handle of a descriptor; the system's invalid handle for -1.
void* os_handle_of(int fd);

// The descriptor of a handle the program opened; -1 for an invalid handle,
// which is then closed when it was one.
int os_descriptor_of(void* handle);
