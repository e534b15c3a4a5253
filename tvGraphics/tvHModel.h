#pragma once
// A hierarchical model: its skeleton's bones and its named sub-objects.
//
// The least interface object types need until the scene graph is built: a model file
// is not read yet, so a hierarchical model holds the bone and sub-object names it is
// given and finds them by name (without regard to case). Sub-objects carry no
// renderable and hiding one only records it.

#include "tvGraphics/tvRenderable.h"

#include <string>
#include <strings.h>
#include <vector>

class tvHModel : public tvRenderable
{
public:
    // The renderable's interface, until models are read: a copy of the names, no
    // name of its own and a point for bounds.
    tvRenderable* Clone() const override { return new tvHModel(*this); }
    const char*   Get_Name() const override { return ""; }
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override { box = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0)); }

    // Index of the bone, or -1.
    int Find_Bone(const char* name) const { return Find(Bones, name); }
    // Index of the sub-object, or -1.
    int Find_Sub_Object(const char* name) const { return Find(SubObjects, name); }
    // The highest alternative number among the sub-objects ("..._ALT<n>"), -1 when none.
    int Get_Highest_Alternative() const
    {
        int highest = -1;
        for (const std::string& name : SubObjects) {
            size_t at = name.rfind("_ALT");
            if (at == std::string::npos) {
                at = name.rfind("_alt");
            }
            if (at != std::string::npos && at + 4 < name.size()) {
                int value = 0;
                bool digits = true;
                for (size_t i = at + 4; i < name.size(); ++i) {
                    if (name[i] < '0' || name[i] > '9') { digits = false; break; }
                    value = value * 10 + (name[i] - '0');
                    if (value > 1000) { digits = false; break; }
                }
                if (digits && value > highest) highest = value;
            }
        }
        return highest;
    }
    // Hides every sub-object whose name contains the word (without regard to case).
    void Hide_Sub_Objects_Containing(const char* word)
    {
        for (size_t i = 0; i < SubObjects.size(); ++i) {
            if (Contains_No_Case(SubObjects[i], word)) Hidden.push_back(static_cast<int>(i));
        }
    }

    std::vector<std::string> Bones;
    std::vector<std::string> SubObjects;
    std::vector<int>         Hidden;   // indexes of hidden sub-objects

private:
    static int Find(const std::vector<std::string>& names, const char* name)
    {
        if (name == nullptr) return -1;
        for (size_t i = 0; i < names.size(); ++i) {
            if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<int>(i);
        }
        return -1;
    }
    static bool Contains_No_Case(const std::string& text, const char* word)
    {
        const size_t length = std::char_traits<char>::length(word);
        if (length == 0 || length > text.size()) return false;
        for (size_t at = 0; at + length <= text.size(); ++at) {
            if (strncasecmp(text.c_str() + at, word, length) == 0) return true;
        }
        return false;
    }
};
