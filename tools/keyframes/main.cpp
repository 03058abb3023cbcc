// The keyframes command: builds "KeyFrameInfo.dat" (one 10-byte record per footballer behaviour) from
// content/models/keyframes.txt and the footballer's clips, and dumps a built file through the game's
// own reader. A content tool: results on standard output, the log on standard error.
#include "match/FootPoses.h"
#include "match/KeyFrameInfo.h"
#include "present/ActionNames.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXFile.h"
#include "engine/model/M3DXSkinMesh.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

static const char kUsage[] =
    "usage: keyframes build TABLE CLIPS SMESH ACTDIR OUT\n"
    "       keyframes dump FILE\n"
    "       keyframes feet CLIPS SMESH ACTDIR OUT\n"
    "       keyframes dump-feet FILE\n"
    "       keyframes --help | --version\n"
    "  build: writes OUT, one record for each of the 346 behaviours. TABLE gives per behaviour\n"
    "  'BEHAVIOUR KEY END START EXTRA DIR CONTACT [run|save]' (CONTACT: none, lfoot, rfoot, lhand, rhand,\n"
    "  head; 'run' marks a kick played from a run, whose move is at least the run over its lead-in;\n"
    "  'save' a keeper's save by hand, whose contact heights reach the catch range above and below it);\n"
    "  reach, side, move and the contact heights are measured on the clip of the behaviour (the 'clip'\n"
    "  entries of CLIPS, read from ACTDIR) posed on the model SMESH. Behaviours whose clip is not built,\n"
    "  and behaviours the table leaves out, get zero records. A contact whose frames do not satisfy\n"
    "  START <= KEY <= END < frame count is refused.\n"
    "  dump: prints each record of FILE as read by the game:\n"
    "  <behaviour> key= end= start= reach= side= move= hmin= hmax= dir= extra= action=\n"
    "  feet: writes OUT, both feet's height and place along the body at every frame of every clip of\n"
    "  CLIPS (indexed by the clip's action; clips not built have no frames).\n"
    "  dump-feet: prints each frame of FILE as read by the game: <clip> <frame> y0= z0= y1= z1=\n"
    "  TABLE and CLIPS are text of at most 4 MiB, SMESH and each clip at most 64 MiB; dump's FILE at most\n"
    "  3464 bytes (a record for each behaviour), dump-feet's at most 1045508 bytes (512 clips of 255 frames).\n"
    "  Exit status 0 done, 1 refused or unreadable data, 2 bad arguments.\n";

namespace {

struct Row {
    int key = 0, end = 0, start = 0, extra = 0, dir = 0;
    int contact = -1; // BONE_PATCH_FRAME, -1 none
    bool fromRun = false;
    bool save = false;
};

// The slowest run, in world units per 50-ms frame (the default of the tuning's lowest run speed): a kick
// played from a run carries the kicker at least this far each frame before the ball is met.
constexpr int kRunPerFrame = 620;

// The sources build and feet read: the table and the clip list are text, the model and the clips
// binary; each far larger than any the content holds, so an endless input ends the run.
constexpr size_t kLargestText = 4u << 20;
constexpr size_t kLargestModel = 64u << 20;

bool ReadText(const std::string& path, const char* kind, std::string& text) {
    std::string error;
    if (ToolInput::ReadBoundedText(path, kLargestText, kind, text, error))
        return true;
    fprintf(stderr, "keyframes: %s\n", error.c_str());
    return false;
}

// The clip a behaviour shows: the table for 0-251, the behaviours' own clips above; -1 for the
// behaviours that keep the clip they find.
// The ball's radius in world units: the scene draws its centre this far above its position.
constexpr int kBallRadius = 320;
// How far above the foot bone the shin and knee still meet the ball.
constexpr int kShinLength = 1280;
// How far from his hands' point a keeper's save still takes the ball on each axis: the save state's
// touch test ("GK Can Catch Range", the same at every difficulty for the computer's sides). A save is
// chosen for a ball at a height its hands will meet, so its band is the hands' own widened by it both
// ways, below the grass too: the keeper finds the hands' point at the band's middle.
constexpr int kCatchRange = 1500;

int ClipShown(int b) {
    if (b <= 251)
        return GetPlayerActionFromBehavior(b);
    if (b <= 253)
        return 144;
    if (b <= 297)
        return b - 108;
    if (b <= 305)
        return -1;
    if (b <= 344)
        return b - 116;
    return 229;
}

int ContactOf(const std::string& name) {
    static const char* const kNames[] = {"lfoot", "rfoot", "lhand", "rhand", "head"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i])
            return i;
    return name == "none" ? -1 : -2;
}

bool ReadTable(const std::string& path, std::map<int, Row>& rows) {
    std::string text;
    if (!ReadText(path, "a key-frame table", text))
        return false;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        int b = 0;
        Row r;
        std::string contact;
        if (!(words >> b))
            continue;
        if (!(words >> r.key >> r.end >> r.start >> r.extra >> r.dir >> contact) || b < 0 || b >= kBehaviorCount ||
            (r.contact = ContactOf(contact)) == -2 || r.key < -128 || r.key > 127 || r.end < -128 || r.end > 127 ||
            r.start < 0 || r.start > 255 || r.extra < -128 || r.extra > 127 || r.dir < -128 || r.dir > 127) {
            fprintf(stderr, "keyframes: %s:%d: bad row\n", path.c_str(), n);
            return false;
        }
        if (std::string mark; words >> mark) {
            std::string more;
            const bool hand = r.contact == 2 || r.contact == 3;
            if ((mark != "run" && !(mark == "save" && hand)) || r.contact < 0 || (words >> more)) {
                fprintf(stderr, "keyframes: %s:%d: bad row\n", path.c_str(), n);
                return false;
            }
            r.fromRun = mark == "run";
            r.save = mark == "save";
        }
        if (rows.count(b)) {
            fprintf(stderr, "keyframes: %s:%d: behaviour %d given twice\n", path.c_str(), n, b);
            return false;
        }
        rows[b] = r;
    }
    return true;
}

// The player action of a clip file: as the presentation's name table gives it, else the number that
// starts the name; -1 for a name with neither.
int ActionOfClip(const std::string& name) {
    for (int i = 0; i < kActNameCount; ++i)
        if (name == szActName[i])
            return kActNameAction[i];
    return !name.empty() && name[0] >= '0' && name[0] <= '9' ? atoi(name.c_str()) : -1;
}

// The clip names of the "clip NAME ..." lines, by the action each plays.
bool ReadClipNames(const std::string& path, std::map<int, std::string>& clips) {
    std::string text;
    if (!ReadText(path, "a clip list", text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, name;
        if (words >> word >> name && word == "clip") {
            const int action = ActionOfClip(name);
            if (action >= 0)
                clips[action] = name;
            else // the game-over screen's clips are listed beside the actions'
                appDebugPrintf("keyframes: clip %s plays no known action; skipped\n", name.c_str());
        }
    }
    return true;
}

int16_t Clamp100(int v) { return static_cast<int16_t>(std::clamp(v, -12800, 12700)); }

// One posed clip on the footballer's model.
class CPoser {
public:
    bool Load(const std::string& smesh, const std::string& actDir, const std::map<int, std::string>& clips) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ToolInput::ReadBounded(smesh, kLargestModel, bytes, error)) {
            fprintf(stderr, "keyframes: %s\n", error.c_str());
            return false;
        }
        CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        if (m_skin.Load(&stream, smesh.c_str(), nullptr, nullptr) != kM3DOk) {
            fprintf(stderr, "keyframes: %s is not a skinned model\n", smesh.c_str());
            return false;
        }
        for (const auto& [action, name] : clips) {
            std::vector<uint8_t> anim;
            const std::string path = actDir + "/" + name;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
                fprintf(stderr, "keyframes: clip %s not built; its behaviours get zero records\n", path.c_str());
                continue;
            }
            if (!ToolInput::ReadBounded(path, kLargestModel, anim, error)) {
                fprintf(stderr, "keyframes: %s\n", error.c_str());
                return false;
            }
            CMemoryStream s(anim.data(), static_cast<int>(anim.size()));
            CM3DXAnimationSet** sets = nullptr;
            int count = 0;
            M3DXLoadAnimationSetFromStream(&s, path.c_str(), sets, &count);
            // A clip that is there but cannot be read would silently give its behaviours zero records.
            if (count < 1 || !sets || !sets[0]) {
                for (int i = 0; i < count; ++i)
                    delete sets[i];
                delete[] sets;
                fprintf(stderr, "keyframes: %s is not a clip the game can read\n", path.c_str());
                return false;
            }
            for (int i = 0; i < count; ++i) {
                if (i == 0 && sets[0]) {
                    m_controller.RegisterAnimationSet(sets[0]);
                    m_sets[action] = sets[0];
                } else {
                    delete sets[i];
                }
            }
            delete[] sets;
        }
        m_skin.SetupAnimationControllers(&m_controller);
        m_skin.InitPatchFrame();
        return true;
    }
    CM3DXAnimationSet* Set(int action) const {
        auto it = m_sets.find(action);
        return it == m_sets.end() ? nullptr : it->second;
    }
    static int FrameCount(const CM3DXAnimationSet* set) { return set->GetPeriod() / kClipTimePerFrame + 1; }
    // The contact point at a clip frame, in world units relative to the body.
    M3DXVector3 At(CM3DXAnimationSet* set, int frame, int contact) {
        set->SetTime(frame * kClipTimePerFrame);
        M3DXVector3 p = m_skin.GetPatchFramePos(static_cast<BONE_PATCH_FRAME>(contact), 1.0f, true);
        return M3DXVector3(p.x * 16, p.y * 16, p.z * 16);
    }

    // Both feet at a clip frame, in world units relative to the body.
    FootPose Feet(CM3DXAnimationSet* set, int frame) {
        const M3DXVector3 l = At(set, frame, 0), r = At(set, frame, 1); // lfoot, rfoot
        return FootPose{static_cast<int>(l.y), static_cast<int>(l.z), static_cast<int>(r.y), static_cast<int>(r.z)};
    }

private:
    CM3DXSkinMesh m_skin;
    CM3DXAnimationController m_controller;
    std::map<int, CM3DXAnimationSet*> m_sets;
};

bool WriteBytes(const std::string& outPath, const std::vector<uint8_t>& out) {
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file)
        fprintf(stderr, "keyframes: cannot write %s\n", outPath.c_str());
    return static_cast<bool>(file);
}

int Build(const std::string& table, const std::string& clipsPath, const std::string& smesh, const std::string& actDir,
          const std::string& outPath) {
    std::map<int, Row> rows;
    std::map<int, std::string> clips;
    if (!ReadTable(table, rows) || !ReadClipNames(clipsPath, clips))
        return 1;
    CPoser poser;
    if (!poser.Load(smesh, actDir, clips))
        return 1;
    std::vector<uint8_t> out(4 + KeyFrameFile::kRecordSize * kBehaviorCount, 0);
    const int32_t n = kBehaviorCount;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(n >> (8 * i));
    for (const auto& [b, r] : rows) {
        const int clip = ClipShown(b);
        CM3DXAnimationSet* set = clip >= 0 ? poser.Set(clip) : nullptr;
        if (!set)
            continue;
        const int frames = CPoser::FrameCount(set);
        _PlayerKeyFrameInfo info{};
        info.keyFrame = static_cast<int16_t>(r.key);
        info.endFrame = static_cast<int16_t>(r.end);
        info.startFrame = static_cast<uint8_t>(r.start);
        info.extraFrame = static_cast<int16_t>(r.extra);
        info.direction = static_cast<int16_t>(r.dir);
        if (r.contact >= 0) {
            if (!(r.start <= r.key && r.key <= r.end && r.end < frames)) {
                fprintf(stderr,
                        "keyframes: behaviour %d: frames start %d, key %d, end %d do not fit clip %d of %d frames\n", b,
                        r.start, r.key, r.end, clip, frames);
                return 1;
            }
            const M3DXVector3 key = poser.At(set, r.key, r.contact);
            // The move is the contact's travel over the clip's whole lead-in, also for a clip entered
            // part-way: the player still steps toward the ball over it.
            const M3DXVector3 from = poser.At(set, 0, r.contact);
            info.reach = Clamp100(static_cast<int>(std::sqrt(static_cast<double>(key.x) * key.x +
                                                              static_cast<double>(key.z) * key.z)));
            // A mirrored behaviour shows the clip flipped: its contact lies on the other side.
            info.side = Clamp100(IsFlipBehavior(b) ? -key.x : key.x);
            const double mx = static_cast<double>(key.x) - from.x, mz = static_cast<double>(key.z) - from.z;
            // The clips run on the spot; a kicker who comes running keeps running into the kick, so he
            // may still cover the run over the lead-in before he meets the ball.
            int move = static_cast<int>(std::sqrt(mx * mx + mz * mz));
            if (r.fromRun)
                move = std::max(move, kRunPerFrame * (r.key - r.start));
            info.maxMove = Clamp100(move);
            int lo = key.y, hi = key.y;
            for (int f = std::max(r.start, r.key - 1); f <= std::min(r.end, r.key + 1); ++f) {
                const int y = poser.At(set, f, r.contact).y;
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            // For a foot or the head the band is the ball's height (its lowest point) at which the body
            // can meet it: from the ball lying a ball's height under the bone to the ball's foot at the
            // bone, and for a foot up the shin to the knee. The hands' band is the bone's own, and a save's
            // reaches the catch range either side of it.
            const bool foot = r.contact == 0 || r.contact == 1; // lfoot, rfoot
            const bool hand = r.contact == 2 || r.contact == 3; // lhand, rhand
            info.minHeight = Clamp100(r.save ? lo - kCatchRange : hand ? lo : std::max(0, lo - 2 * kBallRadius));
            info.maxHeight = Clamp100(hi + (foot ? kShinLength : r.save ? kCatchRange : 0));
        }
        KeyFrameFile::EncodeRecord(info, out.data() + 4 + KeyFrameFile::kRecordSize * b);
    }
    return WriteBytes(outPath, out) ? 0 : 1;
}

int BuildFeet(const std::string& clipsPath, const std::string& smesh, const std::string& actDir,
              const std::string& outPath) {
    std::map<int, std::string> clips;
    if (!ReadClipNames(clipsPath, clips))
        return 1;
    CPoser poser;
    if (!poser.Load(smesh, actDir, clips))
        return 1;
    const int count = clips.empty() ? 0 : clips.rbegin()->first + 1;
    if (count > CFootPoseTable::kMaxClips) {
        fprintf(stderr, "keyframes: clip %d is past the table's %d clips\n", count - 1, CFootPoseTable::kMaxClips);
        return 1;
    }
    std::vector<std::vector<FootPose>> table(static_cast<size_t>(count));
    for (const auto& [action, name] : clips) {
        CM3DXAnimationSet* set = poser.Set(action);
        if (!set)
            continue;
        const int frames = CPoser::FrameCount(set);
        if (frames > CFootPoseTable::kMaxFrames) {
            fprintf(stderr, "keyframes: clip %s has %d frames, more than the table's %d\n", name.c_str(), frames,
                    CFootPoseTable::kMaxFrames);
            return 1;
        }
        for (int f = 0; f < frames; ++f)
            table[static_cast<size_t>(action)].push_back(poser.Feet(set, f));
    }
    return WriteBytes(outPath, CFootPoseTable::Encode(table)) ? 0 : 1;
}

int DumpFeet(const std::string& path) {
    constexpr size_t kLargest = 4 + 2 * CFootPoseTable::kMaxClips +
                                8 * static_cast<size_t>(CFootPoseTable::kMaxClips) * CFootPoseTable::kMaxFrames;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ToolInput::ReadBounded(path, kLargest, bytes, error)) {
        fprintf(stderr, "keyframes: %s\n", error.c_str());
        return 1;
    }
    CFootPoseTable table;
    if (!table.Load(bytes.data(), bytes.size())) {
        fprintf(stderr, "keyframes: %s refused by the game's reader\n", path.c_str());
        return 1;
    }
    for (int c = 0; c < table.ClipCount(); ++c)
        for (int f = 0; f < table.FrameCount(c); ++f) {
            FootPose p;
            table.PoseAt(c, f * kClipTimePerFrame, p);
            printf("%d %d y0=%d z0=%d y1=%d z1=%d\n", c, f, p.y0, p.z0, p.y1, p.z1);
        }
    return fflush(stdout) == 0 ? 0 : 1;
}

int Dump(const std::string& path) {
    // The largest file the format has: the count and one record for each of the 346 behaviours.
    constexpr size_t kLargest = 4 + static_cast<size_t>(kBehaviorCount) * KeyFrameFile::kRecordSize;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ToolInput::ReadBounded(path, kLargest, bytes, error)) {
        fprintf(stderr, "keyframes: %s\n", error.c_str());
        return 1;
    }
    // The game reads what a cut-off file still holds; a dump of one would pass damage off as data.
    if (bytes.size() < 4) {
        fprintf(stderr, "keyframes: %s holds %zu bytes: not a whole key-frame file\n", path.c_str(), bytes.size());
        return 1;
    }
    const int32_t count = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    if (count < 0 || count > kBehaviorCount || bytes.size() != 4 + static_cast<size_t>(count) * KeyFrameFile::kRecordSize) {
        fprintf(stderr, "keyframes: %s announces %d records in %zu bytes: not a whole key-frame file\n", path.c_str(),
                static_cast<int>(count), bytes.size());
        return 1;
    }
    auto table = std::make_unique<PlayerKeyFrameTable>();
    if (!KeyFrameFile::Load(bytes.data(), bytes.size(), *table)) {
        fprintf(stderr, "keyframes: %s refused by the game's reader\n", path.c_str());
        return 1;
    }
    for (int b = 0; b < count; ++b) {
        const _PlayerKeyFrameInfo& r = table->records[b];
        printf("%d key=%d end=%d start=%d reach=%d side=%d move=%d hmin=%d hmax=%d dir=%d extra=%d action=%d\n", b,
               r.keyFrame, r.endFrame, r.startFrame, r.reach, r.side, r.maxMove, r.minHeight, r.maxHeight, r.direction,
               r.extraFrame, r.action);
    }
    return fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("keyframes", kUsage, argc, argv); status >= 0)
        return status;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 7)
        return ToolInput::RunGuarded("keyframes", [&] { return Build(argv[2], argv[3], argv[4], argv[5], argv[6]); });
    if (command == "dump" && argc == 3)
        return ToolInput::RunGuarded("keyframes", [&] { return Dump(argv[2]); });
    if (command == "feet" && argc == 6)
        return ToolInput::RunGuarded("keyframes", [&] { return BuildFeet(argv[2], argv[3], argv[4], argv[5]); });
    if (command == "dump-feet" && argc == 3)
        return ToolInput::RunGuarded("keyframes", [&] { return DumpFeet(argv[2]); });
    return ToolCli::RefuseCommand(argc, argv, {{"build", "TABLE CLIPS SMESH ACTDIR OUT"}, {"dump", "FILE"},
                                               {"feet", "CLIPS SMESH ACTDIR OUT"}, {"dump-feet", "FILE"}});
}
