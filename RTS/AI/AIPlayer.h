#pragma once
// The computer player attached to a player, as the players see it so far: created by
// AI player type name for a player (or empty, for loading), told when game modes
// start, shut down and are released, serviced per frame, saved and loaded inside the
// chunk the player opens for it.
//
// The least interface until the AI player is built: it keeps its type name, its
// difficulty and the income factor its difficulty adjustment gives (1 until set), and
// its save holds nothing.

#include "ROZuv/ChunkFile.h"

#include <string>

class GameModeClass;
class PlayerClass;

class AIPlayerClass
{
public:
    // A computer player of the named type for player; null when it cannot be made
    // (an empty name).
    static AIPlayerClass* Create(const std::string& type_name, PlayerClass* player)
    {
        return type_name.empty() ? nullptr : new AIPlayerClass(type_name, player);
    }
    // An empty one for player, to be loaded.
    static AIPlayerClass* Create_For_Load(PlayerClass* player) { return new AIPlayerClass(std::string(), player); }
    virtual ~AIPlayerClass() = default;

    const std::string& Get_Template_Name() const { return TemplateName; }
    PlayerClass*       Get_Player() const { return Player; }
    void               Set_Difficulty(int difficulty) { Difficulty = difficulty; }
    int                Get_Difficulty() const { return Difficulty; }
    // The credit multiplier of the difficulty adjustment.
    float Get_Credit_Multiplier() const { return CreditMultiplier; }
    void  Set_Credit_Multiplier(float multiplier) { CreditMultiplier = multiplier; }

    virtual void Service() {}
    virtual void Mode_Started(GameModeClass* mode) { (void)mode; }
    virtual void Mode_Shutdown(GameModeClass* mode) { (void)mode; }
    virtual void Mode_Released(GameModeClass* mode) { (void)mode; }

    virtual bool Save(ChunkWriterClass* writer, bool flag) { (void)flag; return writer != nullptr; }
    virtual bool Load(ChunkReaderClass* reader, bool flag) { (void)flag; return reader != nullptr; }

protected:
    AIPlayerClass(const std::string& type_name, PlayerClass* player) : TemplateName(type_name), Player(player) {}

private:
    std::string  TemplateName;            // the AI player type it was made from
    PlayerClass* Player;                  // the player it plays; not owned
    int          Difficulty = 1;
    float        CreditMultiplier = 1.0f;
};
