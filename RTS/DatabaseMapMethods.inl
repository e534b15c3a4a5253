// The per-class mapping methods of DatabaseMapperClass, one per field table: each
// finds key in its class's table and maps value into object (see DatabaseMap.h).
// Included inside the class.

bool Map_DB_Data_To_GameObjectTypeClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GAME_OBJECT_TYPE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_HeroClashTypeClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_HERO_CLASH_TYPE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SFXEventClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SFXEVENT, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TerrainDecalFXClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TERRAIN_DECAL_FX, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_LightningType(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_LIGHTNING_TYPE_MANAGER, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_DynamicTrackFXClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_DYNAMIC_TRACK_FX, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_MusicEventClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_MUSIC_EVENT, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SpeechEventClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SPEECH_EVENT, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GameConstantsClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GAME_CONSTANTS, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_AudioConstantsClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_AUDIO_CONSTANTS, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_CommandBarComponentClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_COMMAND_BAR_COMPONENT, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TradeRouteClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TRADE_ROUTE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TradeRouteLineClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TRADE_ROUTE_LINES, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RadarMapClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_RADAR_MAP, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_Draw3DTextCrawlDataClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_DRAW3_DTEXT_CRAWL_DATA, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_WeatherPatternClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_WEATHER_PATTERN, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_HardPointDataClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_HARD_POINT, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_CampaignDataClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_CAMPAIGN, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_FactionClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_FACTION, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SpecialAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SPECIAL_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SiphonCreditsAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SIPHON_CREDITS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GalacticStealthAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GALACTIC_STEALTH_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_DetectHeroAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_DETECT_HERO_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SabotagePoliticalControlAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SABOTAGE_POLITICAL_CONTROL_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SystemSpyAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SYSTEM_SPY_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SlicerAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SLICER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BlackMarketAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BLACK_MARKET_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_EnhanceDefenseAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ENHANCE_DEFENSE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_CombatBonusAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_COMBAT_BONUS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ConcentrateFireAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_CONCENTRATE_FIRE_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_LuckyShotAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_LUCKY_SHOT_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TractorBeamAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TRACTOR_BEAM_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_IonCannonShotAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ION_CANNON_SHOT_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_MaximumFirepowerAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_MAXIMUM_FIREPOWER_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_EnergyWeaponAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ENERGY_WEAPON_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ReduceProductionTimeAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REDUCE_PRODUCTION_TIME_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ReduceProductionPriceAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REDUCE_PRODUCTION_PRICE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ReduceTechnologyPriceAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REDUCE_TECHNOLOGY_PRICE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_PoliticalControlBonusAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_POLITICAL_CONTROL_BONUS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_PoliticalTransitionBonusAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_POLITICAL_TRANSITION_BONUS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_PlanetIncomeBonusAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_PLANET_INCOME_BONUS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_PlanetIncomeGamblingAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_PLANET_INCOME_GAMBLING_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_FindWeaknessAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_FIND_WEAKNESS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GalacticSabotageAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GALACTIC_SABOTAGE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_HeroAssassinAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_HERO_ASSASSIN_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RedirectBlasterAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REDIRECT_BLASTER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneHealingAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_HEALING_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_AbsorbBlasterAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ABSORB_BLASTER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneWhirlwindAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_WHIRLWIND_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneTelekinesisAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_TELEKINESIS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneLightningAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_LIGHTNING_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_EarthquakeAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_EARTHQUAKE_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_HackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_HACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RepairAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REPAIR_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VehicleThiefAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VEHICLE_THIEF_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_PersonalFlameThrowerAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_PERSONAL_FLAME_THROWER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_CableAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_CABLE_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GrenadeAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GRENADE_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BaseDestructionAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BASE_DESTRUCTION_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BattlefieldModifierAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BATTLEFIELD_MODIFIER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ActionClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ACTION, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_AttackActionClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ATTACK_ACTION, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_MoveActionClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_MOVE_ACTION, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SpecialAbilityActionClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SPECIAL_ABILITY_ACTION, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_DemolitionAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_DEMOLITION_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_AIPersonalityDataClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_AIPERSONALITY_DATA, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_AIGoalTypeClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_AIGOAL_TYPE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_AIGoalProposalFunctionClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_AIGOAL_PROPOSAL_FUNCTION, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_StoryEvent(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_STORY_PARSER, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TacticalCameraConstantsClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TACTICAL_CAMERA_CONSTANTS, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_LightSource(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_LIGHT_SOURCE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_FlareType(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_FLARE_TYPE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BinkMovieClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BINK_MOVIE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TargetingPrioritySetClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TARGETING_PRIORITY_SET, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_DifficultyAdjustmentClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_DIFFICULTY_ADJUSTMENT, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RetreatProtectionAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_RETREAT_PROTECTION_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_NeutralizeHeroAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_NEUTRALIZE_HERO_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_HeroProtectionAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_HERO_PROTECTION_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GenericAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GENERIC_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ArcSweepAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ARC_SWEEP_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_EatAttackAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_EAT_ATTACK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_IncomeStreamAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_INCOME_STREAM_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_IncomeStreamModAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_INCOME_STREAM_MOD_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_EnableRadarAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ENABLE_RADAR_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_WeatherAudioManagerClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_WEATHER_AUDIO_MANAGER, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GraphicDetailSettingClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GRAPHIC_DETAIL_SETTING, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GraphicDetailHardwareProfileClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GRAPHIC_DETAIL_HARDWARE_PROFILE, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GarrisonUpgradeAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GARRISON_UPGRADE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SpecialAbilityDataClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SPECIAL_ABILITY_DATA, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_MousePointerDataClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_MOUSE_POINTER_DATA, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_EnableAbilityAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ENABLE_ABILITY_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_GalaxyWideUpgradeAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_GALAXY_WIDE_UPGRADE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_WeatherproofAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_WEATHERPROOF_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_StealthAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_STEALTH_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ZurrelPlanetAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ZURREL_PLANET_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RemoveZurrelAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REMOVE_ZURREL_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BlackMarketItemClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BLACK_MARKET_ITEM, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_StunAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_STUN_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RadioactiveContaminateAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_RADIOACTIVE_CONTAMINATE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BerserkerAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BERSERKER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneSightAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_SIGHT_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TessikThrowAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TESSIK_THROW_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneCloakAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_CLOAK_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BountyOnFactionAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BOUNTY_ON_FACTION_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SuperLaserAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SUPER_LASER_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_LaserDefenseAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_LASER_DEFENSE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_VoruneConfuseAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_VORUNE_CONFUSE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_LeechShieldsAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_LEECH_SHIELDS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_TacticalBribeAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_TACTICAL_BRIBE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ClusterBombAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_CLUSTER_BOMB_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SensorJammingAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SENSOR_JAMMING_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_RemoteBombAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_REMOTE_BOMB_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_InfectionAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_INFECTION_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ProximityMinesAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_PROXIMITY_MINES_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_DrainLifeAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_DRAIN_LIFE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BlastAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BLAST_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_BuzzKlemitsAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_BUZZ_KLEMITS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ShieldFlareAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SHIELD_FLARE_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SummonAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SUMMON_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ZurrelSystemsAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ZURREL_SYSTEMS_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_SpawnAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_SPAWN_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_ZurrelAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_ZURREL_ABILITY, key, value, object, xml, clear_lists); }
bool Map_DB_Data_To_PermanentWeaponSwapAbilityClass(const std::string& key, const std::string& value, void* object, XMLDatabase* xml, bool clear_lists) const
{ return Map_DB_Data_By_Table(DB_TABLE_PERMANENT_WEAPON_SWAP_ABILITY, key, value, object, xml, clear_lists); }
