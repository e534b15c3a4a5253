#pragma once
// The one entry point for connecting, disconnecting and sending signals, and the
// registry of every generator that has connections.
//
// The registry exists so that the whole web of connections can be saved with a game
// as one chunk and rebuilt after loading, when every object has a new address.
// Loading runs in three steps: Load reads the saved addresses into the temporary
// containers (sized once, then left in place, because the pointer fix-ups hold the
// addresses of their slots); the save-load fix-ups replace them by the new
// addresses; a post-load callback reconnects every listener in its saved order,
// which is its notification order, and empties the containers.
//
// The registry keeps generators in registration order, so saving the same state
// writes the same bytes. The dispatcher is created on first use and lives until the
// process ends. Main thread only; no locking.

#include "ROZuv/QVSignal/SignalGenerator.h"
#include "ROZuv/Singleton.h"

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class SignalDispatcherClass : public Singleton<SignalDispatcherClass>
{
public:
    // Chunk ids of the dispatcher's data, inside the chunk the save-game manager opens.
    static constexpr uint32_t SAVE_CHUNK_COUNT            = 0;   // holds micro chunk 3
    static constexpr uint32_t SAVE_CHUNK_GENERATORS       = 2;   // per generator: 5, then 4
    static constexpr uint32_t SAVE_CHUNK_GENERATOR_LISTS  = 4;
    static constexpr uint32_t SAVE_CHUNK_GENERATOR        = 5;
    static constexpr int      SAVE_MICRO_CHUNK_COUNT      = 3;

    // Connections. Null arguments are reported and do nothing (false).
    bool Add_Listener(SignalGeneratorClass* generator, SignalListenerClass* listener, int kind);
    bool Remove_Listener(SignalGeneratorClass* generator, SignalListenerClass* listener, int kind);
    void Send_Signal(SignalGeneratorClass* generator, int kind, SignalDataClass* data);
    // Disconnects the listener from every generator and kind, marking each generator
    // changed; its memberships in lists that are not signal lists stay.
    void Remove_Listener_From_All(SignalListenerClass* listener);
    void Remove_All_Listeners(SignalGeneratorClass* generator);

    // Registry, kept by the generators themselves. Registering twice reports
    // "retval.second"; unregistering an unknown generator reports "false".
    void Register_Generator(SignalGeneratorClass* generator);
    void Unregister_Generator(SignalGeneratorClass* generator);
    bool Is_Registered(const SignalGeneratorClass* generator) const;
    int  Get_Generator_Count() const { return static_cast<int>(Generators.size()); }
    // Disconnects everything and empties the registry.
    void Reset();

    // Persistence; true when every write (read) succeeded. Load first drops every
    // existing connection, and its reconnection runs at the end of the pointer fix-ups.
    bool Save(ChunkWriterClass* writer);
    bool Load(ChunkReaderClass* reader);

private:
    friend class SingletonInstance<SignalDispatcherClass>;
    SignalDispatcherClass() = default;
    virtual ~SignalDispatcherClass() = default;

    bool        Load_Generators(ChunkReaderClass* reader, int generator_count);
    // Whether fix-ups queued by an earlier Load still point into the temporary
    // containers (its pointer fix-ups have not run yet).
    bool        Temporaries_Awaiting_Fixups() const;
    static void Reconnect_Callback(void* dispatcher);
    void        Reconnect_Loaded_Listeners();

    typedef std::list<SignalGeneratorClass*> GeneratorListType;

    GeneratorListType Generators;   // registered generators, in registration order
    std::unordered_map<const SignalGeneratorClass*, GeneratorListType::iterator> GeneratorIndex;   // lookup only

    std::vector<SignalGeneratorClass*>  TempGeneratorList;    // while loading: generator i, remapped in place
    std::vector<SignalListenerMapType>  TempListenerLists;    // while loading: lists of generator i
};
