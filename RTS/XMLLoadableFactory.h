#pragma once
// Definitions built from one XML element chosen by the element's name (special
// abilities, unit ability data, hero-clash actions), and the factory that makes them.
//
// Each loadable class registers a creation function under its element name; the
// factory keys them by the CRC-32 of the upper-cased name, creates the object for an
// element and lets it load itself from the element's node. An unknown name yields no
// object. Registration happens at start-up; lookups are main-thread only.

#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <map>
#include <string>

class IXMLLoadableClass
{
public:
    virtual ~IXMLLoadableClass() = default;
    // Reads the definition from its element; false when the element is unusable.
    virtual bool        Load_From_Database(const XMLDatabase::XMLNodeClass* node) = 0;
    virtual const char* Get_XML_Name() const = 0;
};

class XMLLoadableFactory
{
public:
    using CreateFunctionType = IXMLLoadableClass* (*)();

    // A name already registered keeps its first function (reported).
    static bool Register(const std::string& element_name, CreateFunctionType create);
    static void Unregister(const std::string& element_name);
    // A new object for the element under the cursor, loaded from it; null for an empty
    // or unknown name, or when loading fails (the object is then deleted).
    static IXMLLoadableClass* Create(const std::string& element_name, XMLDatabase* xml);

private:
    static std::map<uint32_t, CreateFunctionType>& Creators();
};
