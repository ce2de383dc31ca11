#pragma once

#include <QString>

namespace plova::test {

// The build's test-output folder, where drawing tests leave PNG and PDF files for a person to look at.
QString testOutputDir();

} // namespace plova::test
