#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qm::test {

// The game as a child process we talk to one command at a time; `wrapper` (strace, for
// instance) goes in front of it.
class Session {
  public:
    explicit Session(const std::string& args, const std::string& wrapper = {}) {
        // A game that dies (killed on purpose, in some tests) must not take the test with it.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::string cmd = wrapper + " " + std::string(QM_BINARY_DIR) +
                              "/quillmere --script - " + args + " 2>/dev/null";
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Session() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The answer line; a discarded value when the game is gone.
    nlohmann::json run(const std::string& command) {
        if (!to_ || !from_) return nlohmann::json::value_t::discarded;
        fprintf(to_, "%s\n", command.c_str());
        fflush(to_);
        std::string line;
        char buf[4096];
        while (fgets(buf, sizeof buf, from_)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') break;
        }
        return nlohmann::json::parse(line, nullptr, false);
    }

    // Swipes an answer of plain letters on its palette, finding each letter wherever the
    // shuffle put it. False when a letter is not on the palette or the swipe fails.
    bool swipeWord(const std::string& answer) {
        const std::string swipe = swipeCommand(answer);
        return !swipe.empty() && run(swipe)["ok"] == true;
    }
    // The swipe command that spells the answer on the palette on screen; empty when a letter
    // is not there.
    std::string swipeCommand(const std::string& answer) {
        const std::string palette = "@palet" + std::to_string(answer.size());
        std::map<char, std::vector<size_t>> where;
        for (size_t k = 1; k <= answer.size(); ++k) {
            nlohmann::json t =
                run("dump " + palette + "/letter" + std::to_string(k) + "/button/Text")["text"];
            if (!t.is_string() || t.get<std::string>().size() != 1) return {};
            where[t.get<std::string>()[0]].push_back(k);
        }
        std::string swipe = "swipe";
        for (char c : answer) {
            if (where[c].empty()) return {};
            swipe += " " + palette + "/letter" + std::to_string(where[c].front()) + "/button";
            where[c].erase(where[c].begin());
        }
        return swipe;
    }

  private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

}  // namespace qm::test
