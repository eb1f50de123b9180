#pragma once

namespace qm::test {

// SQLite's own file layer with one change a test can switch: writes fail as on a full disk
// (SQLITE_FULL). The store then meets a real failure on its real code path. While an object
// lives it is SQLite's default file layer, so stores opened meanwhile go through it. One at a
// time.
class FullDiskVfs {
  public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // After `allowed` more writes every write fails; a negative count lets all through.
    void failAfter(int allowed);
    void fillUp() { failAfter(0); }
    void makeRoom() { failAfter(-1); }
    // Writes that reached a file since the object was made (failed ones not counted).
    int writes() const;
};

}  // namespace qm::test
