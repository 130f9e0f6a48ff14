// The line loop: every line is counted, shown every twentieth time, has its
// label split off and is then expanded.
#pragma once

void process_line();
void run_line_loop();
