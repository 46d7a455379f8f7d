/*
 * Runs the program with its passes recorded, analyses a pass when it is reported, and sends the
 * result to the explanation file, to the front-end, or to both. The file side either writes an
 * analysis at once or collects the text until close, so held text comes out only if close is
 * called. The first write error is kept, stops later writes and is what close returns.
 */
#include "cli/explanation_file.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "explain/explain_output.h"
#include "explain/pass_record.h"

namespace zerlo {

int runExplained(const Platform& platform, FrontEnd& frontEnd, ExplanationFile* explanation) {
    return explain::runRecorded(platform, [&](const explain::PassRecord& pass) {
        const explain::PassAnalysis analysis = explain::analysePass(pass);
        if (explanation != nullptr)
            explanation->write(explanation->json() ? explain::explainJson(analysis)
                                                   : explain::explainText(analysis));
        if (!frontEnd.showsPasses()) return;
        std::vector<PicturePoint> curve;
        // A pass whose analysis is not finite still reaches the front-end, with its JSON and an
        // empty curve.
        if (analysis.finite) {
            for (const explain::CurveSample& sample :
                 explain::curveSamples(explain::coefficientDoubles(pass.coefficients),
                                       analysis.kind, analysis.geometry)) {
                const explain::Point pixel = explain::pixelOf(sample.at);
                curve.push_back(PicturePoint{pixel.x, pixel.y});
            }
        }
        frontEnd.passExplained(explain::explainJson(analysis), std::move(curve));
    });
}

ExplanationFile::~ExplanationFile() {
    // Has a file to close only when close was not reached, since close sets file_ to null; text
    // still held is then dropped.
    if (file_ != nullptr && file_ != stdout) std::fclose(file_);
}

std::unique_ptr<ExplanationFile> ExplanationFile::open(const std::string& path, bool json,
                                                       bool holdUntilEnd, std::string& error) {
    std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ExplanationFile>(new ExplanationFile(file, json, holdUntilEnd));
}

void ExplanationFile::write(const std::string& analysis) {
    if (holdUntilEnd_)
        held_ += analysis;
    else
        put(analysis);
}

void ExplanationFile::put(const std::string& text) {
    if (!error_.empty()) return;
    // Flushing after each piece makes it visible while the run goes on and brings a failure out at
    // once.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        error_ = std::strerror(errno);
}

std::string ExplanationFile::close() {
    put(held_);
    held_.clear();
    if (file_ != stdout && std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
    file_ = nullptr;
    return error_;
}

}  // namespace zerlo
