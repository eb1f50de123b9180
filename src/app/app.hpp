#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"

namespace qm {

class Engine;

// The game program: settings, data folder, engine, edition and scene list, then either the
// window or a script.
class App {
  public:
    explicit App(Options options);
    ~App();
    int run();

    // The scene list of an edition: the loader first, then the edition's main scene.
    static std::vector<std::string> sceneList(Edition edition);
    // $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere.
    static std::string defaultDataDir();
    // The shipped files: beside the program, else the build's folder.
    static std::string defaultAssetDir();

  private:
    bool prepareDataDir(std::string& error);
    std::string firstScene() const;
    int runScript();
    int runWindow();

    Options options_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace qm
