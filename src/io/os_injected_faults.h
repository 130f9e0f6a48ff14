// Faults the Windows system-call files can be told to meet, for the tests
// of what no test machine shows by itself: a virus scanner or an editor
// holding NAME.ASM at the moment of the rename, an access list the file
// system refuses to copy.  Every count is 0 in a real run.  Part of the
// Windows system-call files only.
#pragma once

struct os_injected_faults {
    // Renames over the final file that fail with a sharing violation before
    // the system is asked.
    int sharing_violations = 0;
    // Copies of the replaced file's access list that fail.
    int refused_security_copies = 0;
};

extern os_injected_faults injected_faults;
