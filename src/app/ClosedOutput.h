// A closed standard output or error never ends the program. When the
// reader of a pipe goes away (as in "plexton | head -3"), writing to it
// would raise SIGPIPE, whose default is to end the process: it is ignored,
// and a stream whose write has failed is pointed at /dev/null, so the
// program goes on drawing and stops writing there.
#pragma once

// Ignores SIGPIPE and, once the toolkit's loop runs, looks at both streams
// twice a second. Program entry calls it first thing.
void keepRunningWhenOutputCloses();

// Points standard output and standard error at /dev/null if a write to
// them has failed. Returns how many streams it pointed there.
int stopWritingToClosedOutput();
