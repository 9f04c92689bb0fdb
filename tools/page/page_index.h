// The page's index.html for one data set: the program's own, with the
// preview picture's size in its link preview, or without a preview picture
// when the data set's opening picture could not be read.
#pragma once

#include <string>

#include "preview.h"

// `preview` of zero size: the og:image lines are left out.
std::string PageIndex(const std::string& installed, const PreviewSize& preview);
