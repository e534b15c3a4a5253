#include "RTS/XMLLoadableFactory.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

namespace {

uint32_t Name_CRC(const std::string& name)
{
    const std::string& upper = Build_Uppercase_String(name);
    return CRC32_Text(upper);
}

} // namespace

std::map<uint32_t, XMLLoadableFactory::CreateFunctionType>& XMLLoadableFactory::Creators()
{
    static std::map<uint32_t, CreateFunctionType> creators;
    return creators;
}

bool XMLLoadableFactory::Register(const std::string& element_name, CreateFunctionType create)
{
    bool added = create != nullptr && Creators().emplace(Name_CRC(element_name), create).second;
    QV_ASSERT(added);
    return added;
}

void XMLLoadableFactory::Unregister(const std::string& element_name)
{
    Creators().erase(Name_CRC(element_name));
}

IXMLLoadableClass* XMLLoadableFactory::Create(const std::string& element_name, XMLDatabase* xml)
{
    QV_ASSERT(!element_name.empty());
    if (element_name.empty() || xml == nullptr) {
        return nullptr;
    }
    auto entry = Creators().find(Name_CRC(element_name));
    if (entry == Creators().end()) {
        return nullptr;
    }
    IXMLLoadableClass* object = entry->second();
    if (object != nullptr && !object->Load_From_Database(xml->Get_Current_Node())) {
        delete object;
        return nullptr;
    }
    return object;
}
