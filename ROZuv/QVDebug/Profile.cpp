// Profile sections, percentages, dumps and slow-frame detection.
#include "ROZuv/QVDebug/Profile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/QVDebug/ProfileNode.h"
#include "ROZuv/Thread.h"
#include "platform/Clock.h"

#include <cstdarg>
#include <cstdio>
#include <string>

ProfileNodeClass* ProfileRoots = nullptr;
ProfileNodeClass* ProfileCurrent = nullptr;
int ProfileDepth = 0;

// Dump lines waiting for Profile_Write_File.
static std::string ProfileText;

// Slow-frame detection.
static bool SlowFrameDetection = false;
static float SlowFrameRatio = 2.0f;
static int SlowFrameCooldown = 0;
static float PreviousFrameSeconds = 0.0f;
static int SlowFrameFileCounter = 0;

// Passes skipped after detection is switched on, and after a slow frame was dumped.
static constexpr int SWITCH_ON_COOLDOWN = 10;
static constexpr int AFTER_DUMP_COOLDOWN = 20;
// A smaller ratio would dump on ordinary frame-to-frame jitter.
static constexpr float MINIMUM_SLOW_FRAME_RATIO = 1.5f;

static ProfileCounterFunction Counter = nullptr;

void Profile_Set_Counter(ProfileCounterFunction counter)
{
    Counter = counter;
}

long long Profile_Read_Counter()
{
    if (Counter != nullptr) return Counter();
    return static_cast<long long>(Platform_Get_Monotonic_Nanoseconds());
}

/*
** Opens a section under the current one, or at the top a root (made only with the
** create flag). The same label pointer as the current section neither nests nor
** counts. True whenever the caller is the main thread and the label is not the
** current one, also when no node was found or made at the top.
*/
bool Profile_Begin_Section(const char* label, bool create)
{
    if (!Is_Main_Thread()) return false;

    if (ProfileDepth > 0 && ProfileCurrent != nullptr) {
        if (ProfileCurrent->Get_Name() == label) return false;
        ProfileCurrent = ProfileCurrent->Find_Or_Add_Child(label);
    } else if (ProfileDepth == 0) {
        ProfileNodeClass* root = ProfileRoots;
        while (root != nullptr && root->Get_Name() != label) {
            root = root->Get_Sibling();
        }
        if (root == nullptr && create) {
            root = new ProfileNodeClass(label, nullptr);
            root->Set_Sibling(ProfileRoots);
            ProfileRoots = root;
        }
        ProfileCurrent = root;
    }

    if (ProfileCurrent != nullptr) {
        ProfileCurrent->Start();
        ++ProfileDepth;
    }
    return true;
}

void Profile_End_Section()
{
    if (!Is_Main_Thread()) return;
    if (ProfileCurrent == nullptr) return;
    ProfileCurrent->Stop();
    ProfileCurrent = ProfileCurrent->Get_Parent();
    --ProfileDepth;
}

/*
** The node's share of the head root's total. 100 without a root (and for a null
** node, after the assertion); 0 while the root or the node has no calls or the root
** no ticks.
*/
unsigned Profile_Percent_Of_Total(const ProfileNodeClass* node)
{
    if (node == nullptr) {
        Assert_Failed("node != NULL", __FILE__, __LINE__);
        return 100;
    }
    const ProfileNodeClass* root = ProfileRoots;
    if (root == nullptr) return 100;
    if (root->Get_Calls() == 0 || node->Get_Calls() == 0) return 0;
    if (root->Get_Total_Ticks() == 0) return 0;
    return static_cast<unsigned>(node->Get_Total_Ticks() * 100 / root->Get_Total_Ticks());
}

void Profile_Reset_Subtree(ProfileNodeClass* node)
{
    if (node == nullptr) return;
    node->Reset();
    for (ProfileNodeClass* child = node->Get_Child(); child != nullptr; child = child->Get_Sibling()) {
        Profile_Reset_Subtree(child);
    }
}

void Profile_Reset_All()
{
    for (ProfileNodeClass* root = ProfileRoots; root != nullptr; root = root->Get_Sibling()) {
        Profile_Reset_Subtree(root);
    }
}

/*
** Deletes every node. Open sections would otherwise be left pointing at freed nodes,
** so they are forgotten too: later ends of those sections do nothing.
*/
void Profile_Free_All()
{
    ProfileNodeClass* root = ProfileRoots;
    while (root != nullptr) {
        ProfileNodeClass* next = root->Get_Sibling();
        delete root;
        root = next;
    }
    ProfileRoots = nullptr;
    ProfileCurrent = nullptr;
    ProfileDepth = 0;
}

/*
** Appends one formatted line, preceded by one tab per indent level. The line is
** formatted whole, however long the labels in it are.
*/
void Profile_Print(int indent, const char* format, ...)
{
    if (format == nullptr) return;
    for (int level = 0; level < indent; ++level) {
        ProfileText += '\t';
    }

    char buffer[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length >= static_cast<int>(sizeof(buffer))) {
        std::string large(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        large.resize(static_cast<size_t>(length));
        ProfileText += large;
    } else if (length > 0) {
        ProfileText.append(buffer, static_cast<size_t>(length));
    }
    va_end(again);
}

/*
** Creates the file anew, writes the dump text and empties it. When the file cannot be
** created the text is dropped, so the next dump starts clean.
*/
void Profile_Write_File(const char* file_name)
{
    FileClass file;
    if (file.Open(file_name, FILE_OPEN_GENERIC_WRITE, false, false)) {
        file.Write(ProfileText.data(), static_cast<int>(ProfileText.size()));
        file.Close();
    }
    ProfileText.clear();
}

static void Dump_CSV_Node(const ProfileNodeClass* node)
{
    Profile_Print(0, "%s, %d, %d\r\n", node->Get_Name(),
                  static_cast<int>(Profile_Percent_Of_Total(node)), node->Get_Calls());
    for (const ProfileNodeClass* child = node->Get_Child(); child != nullptr; child = child->Get_Sibling()) {
        Dump_CSV_Node(child);
    }
}

void Profile_Dump_CSV(const char* file_name)
{
    Profile_Print(0, "%s", "Node Name, Percent of Total, Samples\r\n");
    if (ProfileRoots != nullptr) Dump_CSV_Node(ProfileRoots);
    Profile_Write_File(file_name);
}

static void Dump_XML_Node(const ProfileNodeClass* node, int level)
{
    Profile_Print(level, "<Node name=\"%s\" perc_tot=\"%d\" perc_parent=\"%d\" calls=\"%d\">\n",
                  node->Get_Name(),
                  static_cast<int>(Profile_Percent_Of_Total(node)),
                  static_cast<int>(node->Percent_Of_Parent()),
                  node->Get_Calls());
    for (const ProfileNodeClass* child = node->Get_Child(); child != nullptr; child = child->Get_Sibling()) {
        Dump_XML_Node(child, level + 1);
    }
    Profile_Print(level, "%s", "</Node>\n");
}

void Profile_Dump_XML(const char* file_name)
{
    Profile_Print(0, "%s", "<Profile_Tree>\n");
    if (ProfileRoots != nullptr) Dump_XML_Node(ProfileRoots, 1);
    Profile_Print(0, "%s", "</Profile_Tree>\n");
    Profile_Write_File(file_name);
}

/*
** Compares this pass with the previous one and dumps it when it took more than the
** ratio times as long; then, with detection on, clears the tree for the next pass.
*/
void Profile_Frame_Check(float seconds)
{
    if (SlowFrameDetection && PreviousFrameSeconds > 0.0f) {
        if (SlowFrameCooldown > 0) {
            --SlowFrameCooldown;
        } else if (seconds / PreviousFrameSeconds > SlowFrameRatio) {
            char file_name[64];
            std::snprintf(file_name, sizeof(file_name), "_Slow_Frame_Profile_%03d.xml", SlowFrameFileCounter);
            Profile_Dump_XML(file_name);
            ++SlowFrameFileCounter;
            SlowFrameCooldown = AFTER_DUMP_COOLDOWN;
        }
    }
    if (SlowFrameDetection) Profile_Reset_All();
    PreviousFrameSeconds = seconds;
}

void Profile_Set_Slow_Frame_Detection(bool on)
{
    SlowFrameDetection = on;
    SlowFrameCooldown = SWITCH_ON_COOLDOWN;
}

void Profile_Set_Slow_Frame_Ratio(float ratio)
{
    SlowFrameRatio = (ratio < MINIMUM_SLOW_FRAME_RATIO) ? MINIMUM_SLOW_FRAME_RATIO : ratio;
}

bool Profile_Is_Slow_Frame_Detection_On()
{
    return SlowFrameDetection;
}
