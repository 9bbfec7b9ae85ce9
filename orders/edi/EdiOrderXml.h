#pragma once
// Walking repeated elements of an XML order (the order lines) with the
// general library's XML reader, each search bounded by the element it
// finds, so that a message of many lines is read in one pass.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/lib/MyXml.h"

// Calls Each with every Tag element of Scope in turn (as
// TXMLReader::GetSection finds them: a start tag with or without attributes,
// to the first end tag after it), until Each returns false. A blank Scope is
// walked as the whole document.
void WalkXmlSections(const TXMLReader& reader, std::string_view scope, std::string_view tag,
                     const std::function<bool(const std::string& element)>& each);
