#!/usr/bin/env python3
"""Writes the field tables of the XML-read classes from their field lists.

Input: text files that list, per class, its keys grouped by value type code, in the
form the design documents use:

    `ClassName` (N keys; notes.)
    - Description, `DB_MAP_CODE`: `Key`, `Key` (`ConverterName`), ...

Output (in RTS/), from the field lists and field_table_registry.json:
    DatabaseFieldRecords.h   one "<Class>FieldsStruct" per class: a member per key,
                             named after the key, of the kind its code names
    DatabaseFieldTables.cpp  one constant field table per class, in the listed order
    DatabaseMapFieldTables.h the declaration of every table
    DatabaseMapTables.h      the registry numbers of the tables
    DatabaseMapMethods.inl   the per-class mapping methods of DatabaseMapperClass
    DatabaseMapRegistry.cpp  the registry: every table in registry order

Keys that the lists say fill one member share it (ALIASES); a key listed twice in one
class gets two identical rows and one member. Tables written by hand beside their
classes (HAND_WRITTEN) are only declared.

Usage: generate_field_tables.py <field list file>...
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RTS = os.path.dirname(HERE)

# Registry: search table name -> (class section name in the lists, struct stem).
SPECIAL_SECTIONS = {
    "LightningTypeManagerSearchTable": "LightningTypeManagerClass",
    "StoryParserSearchTable": "Story events",
    "LightSourceSearchTable": "LightTypeManager",
    "FlareTypeSearchTable": "LensFlareTypeManager",
}
HAND_WRITTEN = {"TargetingPrioritySet", "DifficultyAdjustment"}
# Mapping methods named after what they fill where the registry names no class of its own.
METHOD_NAMES = {
    "LightningTypeManagerSearchTable": "LightningType",
    "StoryParserSearchTable": "StoryEvent",
    "LightSourceSearchTable": "LightSource",
    "FlareTypeSearchTable": "FlareType",
}

# Keys that fill the member of another key of the same class.
ALIASES = {
    ("GameObjectTypeClass", "Space_Or_Garrison_Category"): "Garrison_Category",
    ("FactionClass", "SFXEvent_HUD_Advisor_Urgent"): "SFXEvent_HUD_Advisor_Message",
    ("FactionClass", "SFXEvent_HUD_Advisor_Hint"): "SFXEvent_HUD_Advisor_Message",
    ("SpecialAbilityDataClass", "Mod_Flag"): "Mod_Multiplier",
}

# Keys that the lists name once but whose table holds two identical rows.
DOUBLED_ROWS = {
    ("GameObjectTypeClass", "Planet_Slice_Affinity_Types"),
    ("GameObjectTypeClass", "Exclude_From_Distance_Fade"),
    ("Draw3DTextCrawlDataClass", "Font_Name"),
    ("Draw3DTextCrawlDataClass", "Font_Size"),
    ("Draw3DTextCrawlDataClass", "Texture_Width_Pow_2"),
    ("Draw3DTextCrawlDataClass", "Texture_Height_Pow_2"),
}

# Converter rows whose converter is a named-record manager, by the list's wording.
MANAGER_CONVERTERS = {
    "TargetingPrioritySetClass manager": "TargetingPrioritySetClass",
    "perception-function manager": "PerceptionFunctionClass",
    "AIGoalTypeClass manager": "AIGoalTypeClass",
    "faction list": "FactionClass",
}

# Member kind of each type code.
MEMBER_TYPES = {
    "DB_MAP_BOOL": "bool", "DB_MAP_INT_1": "int32_t", "DB_MAP_BYTE_2": "int8_t", "DB_MAP_BYTE_3": "int8_t",
    "DB_MAP_PERCENT_BYTE": "uint8_t", "DB_MAP_INT_5": "int32_t", "DB_MAP_INT_6": "int32_t",
    "DB_MAP_PERCENT_INT": "uint32_t", "DB_MAP_FLOAT": "float", "DB_MAP_UNIT_FLOAT": "float",
    "DB_MAP_DOUBLE": "double", "DB_MAP_UNIT_DOUBLE": "double", "DB_MAP_HEX_12": "int32_t",
    "DB_MAP_HEX_13": "int32_t", "DB_MAP_CONVERTED_ENUM": "int32_t", "DB_MAP_VECTOR2": "Vector2",
    "DB_MAP_VECTOR3": "Vector3", "DB_MAP_VECTOR4": "Vector4", "DB_MAP_INT_LIST": "DatabaseIntListType",
    "DB_MAP_FLOAT_LIST": "DatabaseFloatListType", "DB_MAP_VECTOR3_LIST": "DatabaseVector3ListType",
    "DB_MAP_VECTOR2_LIST": "DatabaseVector2ListType", "DB_MAP_RGBA_COLOR": "RGBAClass",
    "DB_MAP_STRING": "std::string", "DB_MAP_STRING_LIST_B": "DatabaseStringLinkedListType",
    "DB_MAP_INT_VECTOR": "DatabaseIntVectorType", "DB_MAP_HEX_LIST": "DatabaseIntVectorType",
    "DB_MAP_STRING_LIST": "DatabaseStringVectorType", "DB_MAP_UPPERCASE_STRING": "std::string",
    "DB_MAP_NAME_REFERENCE": "NameReferenceClass", "DB_MAP_NAME_LIST": "MultiNameReferenceClass",
    "DB_MAP_SFX_EVENT": "SFXEventReferenceClass", "DB_MAP_SPEECH_EVENT": "SpeechEventReferenceClass",
    "DB_MAP_MUSIC_EVENT": "MusicEventReferenceClass", "DB_MAP_NAME_PAIR": "DatabaseNamePairListType",
    "DB_MAP_WEATHER_SFX_LOOP": "DatabaseWeatherLoopListType",
    "DB_MAP_WEATHER_SFX_INTERMITTENT": "DatabaseWeatherIntermittentListType",
    "DB_MAP_WEATHER_SFX_EVENT": "SFXEventReferenceClass[DATABASE_WEATHER_KIND_COUNT]",
    "DB_MAP_AMBIENT_SFX_INTERMITTENT": "DatabaseAmbientIntermittentListType",
    "DB_MAP_SFX_EVENT_LIST": "DatabaseSFXEventListType",
    "DB_MAP_TYPE_TRIPLE_SPEECH_EVENT": "DatabaseTripleSpeechListType",
    "DB_MAP_FACTION_MUSIC_EVENT": "DatabaseFactionMusicListType",
    "DB_MAP_STRING_VECTOR": "DatabaseStringDynamicVectorType",
    "DB_MAP_FACTION_INT_OVERRIDE": "DatabaseFactionIntOverrideListType",
    "DB_MAP_FACTION_NAME_OVERRIDE": "DatabaseFactionNameOverrideListType",
    "DB_MAP_QUADRATIC": "QuadraticStruct", "DB_MAP_CUBIC_CURVE": "CubicInterpolator",
    "DB_MAP_LINEAR_CURVE": "LinearInterpolator", "DB_MAP_PARABOLIC_CURVE": "ParabolicInterpolator",
    "DB_MAP_SHIP_CLASS": "int32_t", "DB_MAP_ENUM_STRING_PAIRS": "DatabaseValueTextPairListType",
    "DB_MAP_ENUM_NAME_GROUPS": "DatabaseValueNameGroupListType",
    "DB_MAP_NAME_TEXT_PAIRS": "DatabaseNameTextPairListType",
    "DB_MAP_STARTING_FORCE": "DatabaseStartingForceListType", "DB_MAP_ABILITY_LIST": "DatabaseAbilityListType",
    "DB_MAP_ABILITY_DATA_LIST": "DatabaseAbilityDataListType", "DB_MAP_ACTION_LIST": "DatabaseActionListType",
    "DB_MAP_DEATH_CLONE": "DatabaseDeathCloneMapType", "DB_MAP_TEXT_INT_PAIR": "DatabaseTextIntPairListType",
    "DB_MAP_CATEGORY_FLOAT_PAIR": "DatabaseCategoryFloatListType",
    "DB_MAP_DAMAGE_ARMOR_MOD": "DatabaseDamageArmorModListType",
    "DB_MAP_QUOTED_STRING": "DatabaseStringDynamicVectorType",
    "DB_MAP_LOCALIZED_STRING": "std::string[DATABASE_LANGUAGE_COUNT]",
    "DB_MAP_HARD_POINT_STRING_LIST": "DatabaseStringDynamicVectorType[DATABASE_HARD_POINT_TYPE_COUNT]",
    "DB_MAP_HARD_POINT_SFX_EVENT": "SFXEventReferenceClass[DATABASE_HARD_POINT_TYPE_COUNT]",
    "DB_MAP_FACTION": "FactionReferenceClass", "DB_MAP_WEIGHTED_TYPE_LIST": "WeightedTypeListClass*",
    "DB_MAP_ENUM_LIST": "DatabaseIntVectorType", "DB_MAP_NAME_INT_PAIR": "DatabaseNameIntPairListType",
    "DB_MAP_NAME_DISTRIBUTION": "DatabaseDistributionListType",
    "DB_MAP_VALUE_FLOAT_MAP": "DatabaseValueFloatMapType", "DB_MAP_UNIT_ABILITY": "int32_t",
    "DB_MAP_PROJECTILE_CATEGORY": "int32_t", "DB_MAP_CABLE_RENDER_MODE": "int32_t",
    "DB_MAP_ABILITY_SFX_EVENT": "SFXEventReferenceClass[DATABASE_ABILITY_COUNT]",
    "DB_MAP_MODIFIER_MULTIPLIER": "DatabaseModifierRecordStruct",
    "DB_MAP_MODIFIER_FLAG": "DatabaseModifierRecordStruct", "DB_MAP_TEXT_INT_LIST": "DatabaseTextIntLinkedListType",
    "DB_MAP_BIT_FLAG": "bool", "DB_MAP_PROJECTILE_CATEGORY_LIST": "DatabaseIntVectorType",
    "DB_MAP_COMBAT_MODIFIER": "int32_t", "DB_MAP_OR_NAME_LIST": "MultiNameReferenceClass",
    "DB_MAP_CONVERTED_POINTER": "void*", "DB_MAP_VALUE_NAME_GROUPS": "DatabaseValue64NameGroupListType",
    "DB_MAP_CONVERTED_MASK": "uint64_t",
}
CONVERTER_CODES = {"DB_MAP_CONVERTED_ENUM", "DB_MAP_ENUM_STRING_PAIRS", "DB_MAP_ENUM_NAME_GROUPS",
                   "DB_MAP_ENUM_LIST", "DB_MAP_VALUE_FLOAT_MAP", "DB_MAP_CONVERTED_POINTER",
                   "DB_MAP_VALUE_NAME_GROUPS", "DB_MAP_CONVERTED_MASK"}
SCALAR_DEFAULTS = {"bool": "false", "int8_t": "0", "uint8_t": "0", "int32_t": "0", "uint32_t": "0",
                   "float": "0.0f", "double": "0.0", "uint64_t": "0", "void*": "nullptr",
                   "WeightedTypeListClass*": "nullptr",
                   # The vector classes leave their components uninitialised: start at zero.
                   "Vector3": "Vector3(0.0f, 0.0f, 0.0f)", "Vector4": "Vector4(0.0f, 0.0f, 0.0f, 0.0f)"}

# A list whose whole key list belongs to one class, without a class line of its own.
TITLE_SECTIONS = {"Object-type fields": "GameObjectTypeClass"}
TITLE = re.compile(r"^# [^:]*: (.*)$")
SECTION = re.compile(r"^(?:[A-Z][a-z ]*? )?(?:`(\w+)`|(Story events)) \((\d+) (?:keys?|rows)[;:.,)]")
ROW = re.compile(r"^- .*?, `(DB_MAP_\w+)`: (.*)$")
KEY = re.compile(r"`(\w+)`(?: \(([^)]*)\))?")


def parse(paths):
    sections = {}
    order = []
    current = None
    title = None
    for path in paths:
        for line in open(path, encoding="utf-8"):
            line = line.rstrip("\n")
            m = TITLE.match(line)
            if m:
                title = m.group(1).strip()
                current = None
                continue
            if line.startswith("**Data model**") and title in TITLE_SECTIONS:
                current = TITLE_SECTIONS[title]
                sections[current] = {"count": None, "rows": []}
                order.append(current)
                continue
            m = SECTION.match(line)
            if m:
                current = m.group(1) or m.group(2)
                sections[current] = {"count": int(m.group(3)), "rows": []}
                order.append(current)
                continue
            m = ROW.match(line)
            if m and current is not None:
                code, keys = m.group(1), m.group(2)
                for key, note in KEY.findall(keys):
                    sections[current]["rows"].append((key, code, note))
                    if (current, key) in DOUBLED_ROWS:
                        sections[current]["rows"].append((key, code, note))
            elif line.startswith("**") or line.startswith("Rows whose"):
                current = None if line.startswith("**Edge") or line.startswith("Rows whose") else current
    return sections, order


def stem_of(search):
    return search[: -len("SearchTable")]


def table_id(search):
    return "DB_TABLE_" + re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", stem_of(search)).upper()


def write_registry(registry):
    ids = ["#pragma once",
           "// Generated by RTS/tools/generate_field_tables.py: do not edit by hand.",
           "// The field tables of the XML-read classes, by registry number. The numbers fix the",
           "// order in which TheDatabaseMapper builds its search indexes.",
           "",
           "enum DatabaseMapTableIdType : int",
           "{"]
    methods = ["// Generated by RTS/tools/generate_field_tables.py: do not edit by hand.",
               "// The per-class mapping methods of DatabaseMapperClass, one per field table: each",
               "// finds key in its class's table and maps value into object (see DatabaseMap.h).",
               "// Included inside the class.",
               ""]
    tables = ["// Generated by RTS/tools/generate_field_tables.py: do not edit by hand.",
              "// The registry of field tables, in registry order.",
              "",
              '#include "RTS/DatabaseMap.h"',
              '#include "RTS/DatabaseMapFieldTables.h"',
              "",
              "const DatabaseMapTableStruct* Get_Database_Map_Tables(int& count)",
              "{",
              "    static const DatabaseMapTableStruct tables[DB_TABLE_COUNT] = {"]
    for entry in registry:
        search = entry["search"]
        stem = stem_of(search)
        ident = table_id(search)
        ids.append(f"    {ident} = {entry['number'] - 1},")
        name = METHOD_NAMES.get(search, entry["cls"])
        methods.append(f"bool Map_DB_Data_To_{name}(const std::string& key, const std::string& value, void* object, "
                       f"XMLDatabase* xml, bool clear_lists) const")
        methods.append(f"{{ return Map_DB_Data_By_Table({ident}, key, value, object, xml, clear_lists); }}")
        tables.append(f'        {{"{search}", {stem}Fields, {stem}FieldCount}},')
    ids.append(f"    DB_TABLE_COUNT = {len(registry)}")
    ids.append("};")
    tables += ["    };", "    count = DB_TABLE_COUNT;", "    return tables;", "}"]
    open(os.path.join(RTS, "DatabaseMapTables.h"), "w").write("\n".join(ids) + "\n")
    open(os.path.join(RTS, "DatabaseMapMethods.inl"), "w").write("\n".join(methods) + "\n")
    open(os.path.join(RTS, "DatabaseMapRegistry.cpp"), "w").write("\n".join(tables) + "\n")


def converter_name(note):
    note = note.strip("`")
    return MANAGER_CONVERTERS.get(note, note)


def main():
    sections, _ = parse(sys.argv[1:])
    registry = json.load(open(os.path.join(HERE, "field_table_registry.json")))
    records = ["#pragma once",
               "// Generated by RTS/tools/generate_field_tables.py: do not edit by hand.",
               "//",
               "// The members that the field tables fill, one struct per XML-read class: a member",
               "// per key, named after the key, of the kind its value type code names. A class",
               "// keeps its struct as a member or base and hands the mapper that object.",
               "",
               '#include "RTS/DatabaseMap.h"',
               "",
               "#include <cstdint>",
               "#include <string>",
               ""]
    tables = ["// Generated by RTS/tools/generate_field_tables.py: do not edit by hand.",
              "// The field tables, one per class, in the listed order of their keys.",
              "",
              '#include "RTS/DatabaseFieldRecords.h"',
              '#include "RTS/DatabaseMapFieldTables.h"',
              "",
              "#include <cstddef>",
              "#include <iterator>",
              "",
              '#pragma GCC diagnostic ignored "-Winvalid-offsetof"',
              ""]
    registry_header = ["#pragma once",
                       "// Generated by RTS/tools/generate_field_tables.py: do not edit by hand.",
                       "// Every field table and its row count (defined beside its class, or generated).",
                       "",
                       '#include "RTS/DatabaseMap.h"',
                       ""]
    for entry in registry:
        search, cls = entry["search"], entry["cls"]
        stem = stem_of(search)
        section = SPECIAL_SECTIONS.get(search, cls)
        registry_header.append(f"extern const DatabaseMapEntryStruct {stem}Fields[];")
        registry_header.append(f"extern const int {stem}FieldCount;")
        if stem in HAND_WRITTEN:
            continue
        if section not in sections:
            sys.exit(f"no field list for {section}")
        data = sections[section]
        expected = data["count"] if data["count"] is not None else entry["keys"]
        if len(data["rows"]) != expected or expected != entry["keys"]:
            sys.exit(f"{section}: {len(data['rows'])} rows listed, {expected} expected, registry {entry['keys']}")
        struct = f"{stem}FieldsStruct"
        records.append(f"struct {struct}")
        records.append("{")
        members = {}
        for key, code, note in data["rows"]:
            member = ALIASES.get((section, key), key)
            if member in members:
                continue
            ctype = MEMBER_TYPES[code]
            members[member] = ctype
            array = ""
            if "[" in ctype:
                ctype, array = ctype.split("[", 1)
                array = "[" + array
            init = f" = {SCALAR_DEFAULTS[ctype]}" if ctype in SCALAR_DEFAULTS and not array else ""
            records.append(f"    {ctype} {member}{array}{init};")
            if code == "DB_MAP_OR_NAME_LIST":
                records.append(f"    DatabaseIntVectorType {member}_OR_Indices;")
        records.append("};")
        records.append("")
        tables.append(f"#define OFFSET(member) offsetof({struct}, member)")
        tables.append(f"extern const DatabaseMapEntryStruct {stem}Fields[] = {{")
        for key, code, note in data["rows"]:
            member = ALIASES.get((section, key), key)
            if code == "DB_MAP_BIT_FLAG":
                tables.append(f'    DB_Bit_Flag("{key}", [](void* object, int flag) {{ '
                              f'static_cast<{struct}*>(object)->{member} = flag != 0; }}),')
            elif code == "DB_MAP_OR_NAME_LIST":
                tables.append(f'    DB_Or_Name_List("{key}", OFFSET({member}), OFFSET({member}_OR_Indices)),')
            elif code in CONVERTER_CODES:
                name = converter_name(note)
                tables.append(f'    DB_Converted("{key}", {code}, OFFSET({member}), '
                              f'&Database_Converter_Named<"{name}">),')
            else:
                tables.append(f'    DB_Field("{key}", {code}, OFFSET({member})),')
        tables.append("};")
        tables.append(f"extern const int {stem}FieldCount = static_cast<int>(std::size({stem}Fields));")
        tables.append("#undef OFFSET")
        tables.append("")
    open(os.path.join(RTS, "DatabaseFieldRecords.h"), "w").write("\n".join(records) + "\n")
    open(os.path.join(RTS, "DatabaseFieldTables.cpp"), "w").write("\n".join(tables))
    open(os.path.join(RTS, "DatabaseMapFieldTables.h"), "w").write("\n".join(registry_header) + "\n")
    write_registry(registry)


if __name__ == "__main__":
    main()
