#pragma once
// The land battle's scene as the weather sees it: the map's environments (each names
// a weather scenario), lightning and fog-plane settings of the active environment, and
// the weather's particle emitter.
//
// The least interface until the render layer is built: the values are stored, and the
// emitter is represented by its asset name (an emitter is "created" for any non-empty
// name). The real scene overrides these.

#include "QVRender/Scene.h"

#include <string>
#include <vector>

class RtsSceneClass : public SceneClass
{
public:
    struct EnvironmentStruct
    {
        std::string WeatherScenarioName;
        bool        FogEnabled = false;
    };

    virtual int  Get_Active_Environment() const { return ActiveEnvironment; }
    virtual void Set_Active_Environment(int index) { ActiveEnvironment = index; }
    virtual int  Get_Environment_Count() const { return static_cast<int>(Environments.size()); }
    // The weather-scenario name of the active environment; empty without one.
    virtual std::string Get_Weather_Scenario_Name() const
    {
        const EnvironmentStruct* environment = Active();
        return environment != nullptr ? environment->WeatherScenarioName : std::string();
    }
    virtual bool Get_Environment_Fog_Enabled() const
    {
        const EnvironmentStruct* environment = Active();
        return environment != nullptr && environment->FogEnabled;
    }
    virtual void Set_Lightning_Intensity(float intensity) { LightningIntensity = intensity; }
    virtual void Set_Fog_Plane_Interpolation_Alpha(float alpha) { FogPlaneAlpha = alpha; }

    // The weather emitter: created from the named asset and added to the engine scene
    // (false when the asset is no emitter), its dynamic intensity, and its removal.
    virtual bool Add_Weather_Emitter(const std::string& asset_name)
    {
        WeatherEmitterName = asset_name;
        return !asset_name.empty();
    }
    virtual void Set_Weather_Emitter_Intensity(float intensity) { WeatherEmitterIntensity = intensity; }
    virtual void Remove_Weather_Emitter() { WeatherEmitterName.clear(); }

    std::vector<EnvironmentStruct> Environments;
    int         ActiveEnvironment = 0;
    float       LightningIntensity = 0.0f;
    float       FogPlaneAlpha = 0.0f;
    std::string WeatherEmitterName;
    float       WeatherEmitterIntensity = 0.0f;

private:
    const EnvironmentStruct* Active() const
    {
        if (ActiveEnvironment < 0 || ActiveEnvironment >= static_cast<int>(Environments.size())) return nullptr;
        return &Environments[static_cast<size_t>(ActiveEnvironment)];
    }
};
