#pragma once
// Builds display trees from the art manifest that the cooker writes at build time. Each call
// makes a fresh tree; pictures refer to atlas images by index, which only a renderer loads.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/DisplayObject.h"
#include "runtime/FileSource.h"
#include "runtime/TextField.h"

namespace gq {

class ClipLibrary {
 public:
  struct AtlasRect {
    int page = 0, x = 0, y = 0, w = 0, h = 0;
  };
  struct Image {
    Rect bounds;                    // in the local units of the node that shows it
    std::map<double, AtlasRect> at;  // by scale
  };

  ClipLibrary() = default;
  // Reads `dir`/manifest.json. Returns false (and stays empty) when it is missing or unreadable.
  bool load(const std::string& dir);
  bool loadJson(nlohmann::json manifest, const std::string& dir = "");

  void setTextEngine(TextEngine* e) { text_ = e; }
  // Where load() reads the manifest: the machine's own files unless told.
  void setFiles(FileSource* f) { files_ = f; }

  bool has(const std::string& asset) const { return assets_.count(asset) > 0; }
  // Adds or replaces one asset's tree (a manifest node), as tests that bring their own art do.
  void define(const std::string& asset, nlohmann::json node) { assets_[asset] = std::move(node); }
  // A fresh tree of the asset; an unknown asset gives an empty clip of that class name.
  std::unique_ptr<Clip> create(const std::string& asset) const;

  const std::vector<Image>& images() const { return images_; }

  // The art of what is about to come on the screen in its parts (a round's effects): a
  // renderer readies these assets' pictures together with the others of their pages, so that
  // their first showing costs nothing. Replaces the assets asked for before; none by default.
  void keepAtHand(const std::vector<std::string>& assets);
  const std::vector<int>& atHand() const { return atHand_; }

  // Pictures that come at run time (a friend's photo): the file's bytes (PNG, JPEG) by key,
  // shown by a Bitmap whose `texture` is the key. Bytes that are not a picture show nothing.
  void setPicture(const std::string& key, std::string bytes) { pictures_[key] = std::move(bytes); }
  const std::string* picture(const std::string& key) const {
    auto it = pictures_.find(key);
    return it == pictures_.end() ? nullptr : &it->second;
  }
  const std::vector<double>& scales() const { return scales_; }
  // Full paths of the atlas pages of a scale.
  std::vector<std::string> pages(double scale) const;
  const std::string& dir() const { return dir_; }

 private:
  std::unique_ptr<DisplayObject> build(const nlohmann::json& node) const;
  static void keepLabelsOnButtons(Clip& root);
  void fill(DisplayObject& o, const nlohmann::json& node) const;

  std::string dir_;
  std::map<std::string, nlohmann::json> assets_;
  std::vector<Image> images_;
  std::vector<int> atHand_;
  std::map<std::string, std::string> pictures_;
  std::vector<double> scales_;
  std::map<double, std::vector<std::string>> pages_;
  TextEngine* text_ = nullptr;
  FileSource* files_ = nullptr;
};

}  // namespace gq
