// What a file replaced by another must hand on, so that nobody gains or
// loses access by the replacement: owner, group, permission bits and the
// extended attributes, the access control list among them.  A helper of
// the output file on systems where a file is replaced by a rename.
#pragma once

struct stat;

// Whether this process could give a new file the owner and group of the
// file `info` describes: they are its own, or it may give files away (root).
bool os_can_keep_owner(const struct stat& info);

// Gives the file open on `to` everything listed above of the file open on
// `from`.  An extended attribute that only a more privileged process could
// set (as "security." ones may be) is passed over; false when anything else
// could not be handed on.
bool os_copy_attributes(int from, int to);
