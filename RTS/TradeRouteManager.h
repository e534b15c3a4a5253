#pragma once
// The trade routes by name: the CRC-32 of the upper-cased name finds a route.
//
// The least interface until trade routes are built: a route keeps only its name, and
// the table does not own its routes; the trade-route loader adds each route it has read.

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <map>
#include <string>

class TradeRouteClass
{
public:
    explicit TradeRouteClass(const std::string& name) : Name(Build_Uppercase_String(name)) {}
    virtual ~TradeRouteClass() = default;
    const std::string& Get_Name() const { return Name; }

private:
    std::string Name;   // upper-cased
};

class TradeRouteManagerClass
{
public:
    // The route of that name in any case; null for an empty name, an empty table or a
    // name no route has. Names must be shorter than 260 characters.
    TradeRouteClass* Find_Trade_Route(const std::string& trade_route_name) const
    {
        if (!Initialized) {
            Assert_Failed("Initialized == true", __FILE__, __LINE__);
            return nullptr;
        }
        if (trade_route_name.empty() || TradeRouteList.empty()) {
            return nullptr;
        }
        if (trade_route_name.size() >= 260) {
            Assert_Failed("trade_route_name.size() < sizeof( name_string )", __FILE__, __LINE__);
            return nullptr;
        }
        const std::string& upper = Build_Uppercase_String(trade_route_name);
        auto found = TradeRouteList.find(CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0));
        return found != TradeRouteList.end() ? found->second : nullptr;
    }
    // Adds a route under its name; a name already present keeps its first route.
    void Add_Trade_Route(TradeRouteClass* route)
    {
        if (route != nullptr) {
            const std::string& name = route->Get_Name();
            TradeRouteList.emplace(CRC32_Bytes(name.data(), static_cast<int>(name.size()), 0), route);
        }
        Initialized = true;
    }
    // Forgets every route (the routes themselves belong to the loader).
    void Reset()
    {
        TradeRouteList.clear();
        Initialized = false;
    }

private:
    bool                                 Initialized = false;
    std::map<uint32_t, TradeRouteClass*> TradeRouteList;
};

inline TradeRouteManagerClass TradeRouteManager;
