/*
 * Turns a command line into built content: it parses the options, checks that the source files
 * exist, then takes one language after another through selection, hand-written clues, building,
 * linting and output. Spelling and frequency data are loaded per language and shared by selection
 * and lint, while one blocklist serves the whole run. Files, report and list are independent
 * outputs of the same built content. Messages go to err, requested text goes to out, and the
 * return value is the exit code.
 */
#include "content_tool.hpp"

#include <filesystem>
#include <fstream>

#include "blocklist.hpp"
#include "clue_overrides.hpp"
#include "content_builder.hpp"
#include "content_lint.hpp"
#include "content_report.hpp"
#include "content_sources.hpp"
#include "frequency_list.hpp"
#include "hunspell_words.hpp"
#include "source_file.hpp"

#ifndef QM_CONTENT_BLOCKLIST
#define QM_CONTENT_BLOCKLIST "tools/content/blocklist.txt"
#endif

namespace qm::content {
namespace {

// Throws when the text cannot be written, which run turns into exit code 1. The target keeps its
// old content in that case, because only the final rename touches it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    // Written beside the target and renamed, so a reader never sees half a file.
    auto temp = path;
    // Appending to the whole path keeps the temporary file in the target's own folder, so the
    // rename stays within one directory: out/x goes through out/x.tmp.
    temp += ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << text;
        // A failed open is caught here as well: the stream is then already in a failed state and
        // the write above does nothing.
        if (!f.good()) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

const char* kUsage =
    "usage: quillmere-content [--out DIR] [--report] [--lang TR,EN,ES,DE,RU,DU]\n"
    "                         [--share DIR] [--turkish DIR] [--blocklist FILE] [--seed N]\n"
    "                         [--clues DIR] [--list]\n";

}  // namespace

// Returns 0 when done or after --help, 1 when a source, the build, the lint or a write fails, and
// 2 for a command line it cannot use.
int ContentTool::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SourcePaths paths;
    paths.turkish = ContentSources::defaultTurkishDir();
    std::string outDir, blocklistPath = QM_CONTENT_BLOCKLIST, cluesDir = QM_CONTENT_CLUES;
    bool report = false, list = false;
    std::uint64_t seed = 20240501;
    std::vector<Lang> langs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the following argument, so the loop does not read it again as an option.
        // With nothing left it gives null, the condition below fails, and the option lands in the
        // bad argument branch.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        const std::string* v = nullptr;
        if (a == "--report") {
            report = true;
        } else if (a == "--list") {
            list = true;
        } else if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        } else if ((a == "--out" || a == "--share" || a == "--turkish" || a == "--blocklist" ||
                    a == "--lang" || a == "--seed" || a == "--clues") &&
                   (v = value())) {
            if (a == "--out") outDir = *v;
            if (a == "--share") paths.share = *v;
            if (a == "--turkish") paths.turkish = *v;
            if (a == "--blocklist") blocklistPath = *v;
            if (a == "--clues") cluesDir = *v;
            if (a == "--seed") seed = std::strtoull(v->c_str(), nullptr, 10);
            if (a == "--lang") {
                size_t start = 0;
                // For "EN,DE" the first pass takes "EN" and moves start to 3, the second finds no
                // comma, takes "DE" and stops. A repeated --lang adds to the list, whereas for the
                // other options the last value wins.
                while (start <= v->size()) {
                    size_t comma = v->find(',', start);
                    std::string code =
                        v->substr(start, comma == std::string::npos ? comma : comma - start);
                    auto lang = ContentLanguage::fromCode(code);
                    if (!lang) {
                        err << "quillmere-content: unknown language \"" << code << "\"\n";
                        return 2;
                    }
                    langs.push_back(*lang);
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            }
        } else {
            err << "quillmere-content: bad argument \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (langs.empty())
        for (const auto& l : ContentLanguage::all()) langs.push_back(l.lang);
    // Without an output to produce, the whole build would be wasted work, so this is treated as a
    // usage error before any source is looked at.
    if (outDir.empty() && !report && !list) {
        err << kUsage;
        return 2;
    }

    try {
        // Every missing source at once, so one install fixes them all.
        std::vector<std::string> missing;
        if (!SourceFile::exists(blocklistPath)) missing.push_back(blocklistPath);
        for (Lang lang : langs)
            for (const auto& f : ContentSources::files(lang, paths))
                if (!SourceFile::exists(f)) missing.push_back(f);
        if (!missing.empty()) {
            for (const auto& f : missing) err << "quillmere-content: missing source " << f << "\n";
            err << "quillmere-content: run scripts/install-deps and "
                   "scripts/install-content-sources\n";
            return 1;
        }
        Blocklist blocklist = Blocklist::load(blocklistPath);
        if (!outDir.empty()) std::filesystem::create_directories(outDir);
        // A language is finished, files included, before the next one starts. An error therefore
        // ends the run but leaves the files of earlier languages in place.
        for (Lang lang : langs) {
            const auto& info = ContentLanguage::info(lang);
            auto spelling = HunspellWords::load(ContentSources::spellList(lang, paths), lang);
            auto frequency = ContentSources::frequency(lang, paths);
            auto puzzles = ContentBuilder::select(lang, ContentSources::candidates(lang, paths),
                                                  spelling, blocklist, frequency);
            // Overrides go in after selection, since they attach to chosen puzzles, and before the
            // build, so the lint sees the final clues. An unmatched one is only a note.
            for (const auto& a : ClueOverrides::load(cluesDir, lang).apply(puzzles))
                err << "quillmere-content: note: " << info.code << ": hand-written clue for " << a
                    << " matches no puzzle\n";
            auto content = ContentBuilder::build(lang, puzzles);
            // An empty first file means the build gave up. Its first note is printed as the
            // reason, so the builder has to leave at least one.
            if (content.file1.empty()) {
                err << "quillmere-content: " << content.notes.front() << "\n";
                return 1;
            }
            for (const auto& note : content.notes)
                err << "quillmere-content: note: " << note << "\n";
            // Nothing that fails the lint is written: a finding fails the build.
            auto findings =
                ContentLint(lang, spelling, frequency).check(content.file1, content.file2);
            // All findings are printed before stopping, so one run shows everything there is to
            // correct in this language.
            for (const auto& f : findings)
                err << "quillmere-content: error: " << info.code << " house " << f.house << " "
                    << f.answer << " \"" << f.clue << "\": " << f.what << "\n";
            if (!findings.empty()) {
                err << "quillmere-content: " << info.code << ": " << findings.size()
                    << " lint errors, no files written\n";
                return 1;
            }
            if (!outDir.empty()) {
                writeFile(std::filesystem::path(outDir) / info.file1,
                          ContentCodec::encode(content.file1));
                writeFile(std::filesystem::path(outDir) / info.file2,
                          ContentCodec::encode(content.file2));
            }
            if (report) out << ContentReport::render(lang, content, frequency, 10, seed) << "\n";
            if (list) out << ContentReport::list(content);
        }
    } catch (const SourceError& e) {
        err << "quillmere-content: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Failures from writeFile and from the filesystem calls arrive here.
        err << "quillmere-content: error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace qm::content
