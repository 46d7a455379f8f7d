// --explain in the page's build, which has no files to write it to: refused at the start.
#include "cli/explanation_file.h"

#include "plotter/program.h"

namespace zerlo {

ExplanationFile::~ExplanationFile() = default;

std::unique_ptr<ExplanationFile> ExplanationFile::open(const std::string&, bool, bool,
                                                       std::string& error) {
    error = "this build has no explanation";
    return nullptr;
}

bool explanationBuilt() { return false; }

int runExplained(const Platform& platform, FrontEnd&, ExplanationFile*) {
    return runProgram(platform);
}

std::string ExplanationFile::close() { return "this build has no explanation"; }

}  // namespace zerlo
