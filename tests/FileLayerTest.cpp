// The data read through one file layer: the bounded reader over SDL's streams keeps the caps of
// the plain files, and the manifest and the settings come from a source that has neither
// folders to list nor sizes to tell, as an app package's assets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/BoundedRead.h"
#include "runtime/ClipLibrary.h"
#include "runtime/FileSource.h"
#include "runtime/Settings.h"
#include "runtime/sdl/SdlFiles.h"
#include "PackageFiles.h"

namespace gq {
namespace {

namespace fs = std::filesystem;

TEST(FileLayer, SdlStreamsKeepTheBoundsOfPlainFiles) {
  fs::path dir = fs::temp_directory_path() / ("gemquad-files-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "full") << std::string(4096, 'a');
  struct Case {
    std::string path;
    std::size_t cap;
    FileRead result;
    std::size_t size;
  } cases[] = {
      {(dir / "full").string(), 4096, FileRead::Read, 4096},
      {(dir / "full").string(), 4095, FileRead::TooLarge, 0},
      {(dir / "missing").string(), 4096, FileRead::Missing, 0},
      {dir.string(), 4096, FileRead::Folder, 0},
      {"/dev/null", 4096, FileRead::Read, 0},
      {"/dev/zero", 4096, FileRead::TooLarge, 0},  // never ends: stops at the cap
  };
  SdlFiles sdl;
  for (FileSource* files : {&localFiles(), static_cast<FileSource*>(&sdl)}) {
    for (const Case& c : cases) {
      std::string out = "left over";
      EXPECT_EQ(readFile(*files, c.path, c.cap, out), c.result) << c.path << " cap " << c.cap;
      EXPECT_EQ(out.size(), c.size) << c.path << " cap " << c.cap;
    }
  }
  fs::remove_all(dir);
}

TEST(FileLayer, ManifestAndSettingsComeFromAPackage) {
  test::PackageFiles pkg;
  pkg.files["assets/manifest.json"] = R"({"scales": [1], "pages": {"1": ["atlas-1-0.png"]}, "assets": {}})";
  pkg.files["assets/settings.json"] = R"({"serverBase": "https://play.example.org"})";

  ClipLibrary clips;
  clips.setFiles(&pkg);
  ASSERT_TRUE(clips.load("assets"));
  EXPECT_EQ(clips.pages(1), std::vector<std::string>{"assets/atlas-1-0.png"});
  EXPECT_FALSE(ClipLibrary().load("assets"));  // not a folder of this machine

  std::vector<std::string> warnings;
  Settings s = Settings::load("assets/settings.json", warnings, pkg);
  EXPECT_EQ(s.serverBase, "https://play.example.org");
  EXPECT_TRUE(warnings.empty());

}

}  // namespace
}  // namespace gq
