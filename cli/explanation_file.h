// The --explain output: the analysis of each pass, written as the pass ends, or when the
// run has ended where the display is on standard output.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "frontends/common/front_end.h"
#include "machine/platform.h"

namespace zerlo {

class ExplanationFile;

// Runs the program on the platform of the front-end, and after each pass writes its
// analysis to `explanation` (when given) and hands the front-end its analysis as JSON and
// its true curve (when it shows passes).
int runExplained(const Platform& platform, FrontEnd& frontEnd, ExplanationFile* explanation);

class ExplanationFile {
public:
    ExplanationFile(const ExplanationFile&) = delete;
    ExplanationFile& operator=(const ExplanationFile&) = delete;
    ~ExplanationFile();

    // Opens `path` ("-": standard output); nullptr, with `error` saying why, when it cannot.
    static std::unique_ptr<ExplanationFile> open(const std::string& path, bool json,
                                                 bool holdUntilEnd, std::string& error);

    // Writes what was held and closes the file: "" or why it failed.
    std::string close();

    void write(const std::string& analysis);
    bool json() const { return json_; }

private:
    ExplanationFile(std::FILE* file, bool json, bool holdUntilEnd)
        : file_(file), json_(json), holdUntilEnd_(holdUntilEnd) {}
    void put(const std::string& text);

    std::FILE* file_;
    bool json_;
    bool holdUntilEnd_;
    std::string held_;
    std::string error_;
};

}  // namespace zerlo
