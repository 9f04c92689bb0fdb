// Writes a data set's page: the program's files, the packed data and the
// preview picture, in a folder beside the target renamed into place.
#pragma once

#include "page_options.h"

// The exit status: 0 written, 2 a wrong data folder or target, 1 a failure
// to read or write. Messages go to standard error.
int MakePage(const PageOptions& options);
