#pragma once
// A small file system of its own for a test: a tmpfs of a given size (or read-only) mounted on a
// folder in a mount namespace private to this process and its children, so nothing outside sees
// it and it goes with the process. Mounting needs root (CI runs as root); elsewhere Ok() is false
// and Why() says so, for the test to skip with that reason.
#include <errno.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

class TSmallFileSystem {
 public:
  // Size in bytes, taken in pages.
  TSmallFileSystem(const std::string& Folder, std::size_t Size) : folder_(Folder) {
    std::filesystem::create_directories(folder_);
    if (::geteuid() != 0) {
      why_ = "needs root to mount a small file system of its own (CI runs as root)";
      return;
    }
    // Once per process: this process's mounts stay its own.
    static const int isolated = [] {
      if (::unshare(CLONE_NEWNS) != 0) return errno;
      return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    }();
    if (isolated != 0) {
      why_ = std::string("no mount namespace of its own: ") + std::strerror(isolated);
      return;
    }
    const std::string options = "size=" + std::to_string(Size) + ",mode=0777";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TSmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Ok() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Folder() const { return folder_; }

  // Once the files it should hold are written: no write is taken from now on.
  bool MakeReadOnly() {
    return mounted_ && ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills what is free with a file of its own until a write fails: the disk is full.
  void Fill() {
    std::ofstream filler(folder_ + "/.filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'F');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
    // The last block may have gone part of the way: what is left is less than a block.
    filler.clear();
    filler.close();
    std::ofstream tail(folder_ + "/.filler-tail", std::ios::binary);
    for (int i = 0; i < 4096 && tail.put('F') && tail.flush(); ++i) {
    }
  }
  // Frees what Fill took.
  void Free() {
    std::filesystem::remove(folder_ + "/.filler");
    std::filesystem::remove(folder_ + "/.filler-tail");
  }

 private:
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};
