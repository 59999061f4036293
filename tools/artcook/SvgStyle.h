#pragma once
// Reading SVG attributes the way a renderer would: style declarations over presentation
// attributes, numbers with units, colours, and the format of a text field.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "SvgTree.h"

namespace artcook {

std::string_view trim(std::string_view s);
std::vector<std::pair<std::string, std::string>> parseStyle(std::string_view style);
std::string joinStyle(const std::vector<std::pair<std::string, std::string>>& decls);

// A property as the element itself sets it: its style attribute wins over the attribute, as in CSS.
std::optional<std::string> ownProp(pugi::xml_node n, std::string_view name);
bool displayNone(pugi::xml_node n);
// Whether it sets a filter, clip-path or mask.
bool hasEffect(pugi::xml_node n);

std::optional<double> toNumber(std::string_view s);
// "12", "12px" or "9pt" in px; nullopt for other units.
std::optional<double> toPixels(std::string_view s);
// Numbers separated by spaces or commas; empty when any does not parse.
std::vector<double> numberList(std::string_view s);
std::string formatNumber(double v);
// "#rgb", "#rrggbb", "rgb(...)" or a common colour name, as "#rrggbb".
std::optional<std::string> parseColor(std::string_view s);

// Properties that children inherit: the only ones a part passes down to its pictures (its
// placement, opacity and effects are the part's own, and the game applies them).
bool isInherited(std::string_view property);
// Elements that draw nothing where they stand (paint servers, resources, editor data).
bool isNonRendering(std::string_view tag);

// A text field's format, box and initial text from its <text>. Throws CookError with a message
// that the caller prefixes with the element's place.
void readTextFormat(pugi::xml_node text, TextFormat& format);

}  // namespace artcook
