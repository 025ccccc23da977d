#pragma once

// Writes playbook files of any size as a coach's years of saves leave them: plays mostly
// grouped, but headers after their steps, steps appended at the end, plays interleaved,
// and, at a chosen rate, the oddities the readers must survive. Shared by the storage
// tests and the storage benchmark.

#include "storage/play_list.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro::testing {

struct PlaybookShape {
    int plays = 100;
    int steps = 8;
    unsigned seed = 1;
    std::string lineEnd = "\r\n";
    double oddRate = 0.0;  // share of plays that get duplicate headers, orphans, short and stray lines
    int longPlaySteps = 0;  // when above 0, the middle play gets this many steps
};

struct GeneratedPlaybook {
    std::string title;
    std::vector<PlayListEntry> playList;  // as the open would list it, after some renames
};

class PlaybookGenerator {
public:
    explicit PlaybookGenerator(const PlaybookShape& shape) : shape_(shape), random_(shape.seed) {}

    GeneratedPlaybook write(const std::string& path)
    {
        GeneratedPlaybook result;
        result.title = "Generated playbook";
        if (odd())  // a title that a play's key test would select
            result.title += " 9:0:" + trimmedNumber(playNumber(0));

        std::vector<std::vector<std::string>> groups;  // lines of each play in the order they will be written
        std::vector<std::string> tail;                 // lines appended later, as step saves do
        for (int play = 0; play < shape_.plays; ++play)
            groups.push_back(playLines(play, tail));

        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        auto put = [&](const std::string& line) { out << line << shape_.lineEnd; };
        out << result.title << shape_.lineEnd;
        for (std::size_t play = 0; play < groups.size(); ++play) {
            if (play + 1 < groups.size() && chance(0.05)) {
                interleave(groups[play], groups[play + 1], put);
                ++play;
            } else {
                std::for_each(groups[play].begin(), groups[play].end(), put);
            }
            if (odd())
                put(strayLine());
        }
        std::shuffle(tail.begin(), tail.end(), random_);
        std::for_each(tail.begin(), tail.end(), put);
        out << "Last line without an end";
        if (!out)
            throw std::runtime_error("cannot write " + path);

        result.playList = playList();
        return result;
    }

    // The number of the play-th play written (from 0): gaps, several digit counts, and
    // one negative number.
    static long playNumber(int play) { return play == 3 ? -3 : 10L * play + 1; }

private:

    std::string name(int play) const { return "Play " + std::to_string(play) + " \xE9quipe"; }

    int stepsOf(int play) const
    {
        return shape_.longPlaySteps > 0 && play == shape_.plays / 2 ? shape_.longPlaySteps : shape_.steps;
    }

    bool chance(double probability) { return std::uniform_real_distribution<double>(0, 1)(random_) < probability; }
    bool odd() { return chance(shape_.oddRate); }
    long coordinate(long limit) { return std::uniform_int_distribution<long>(0, limit)(random_); }

    std::string headerLine(int play)
    {
        HeaderData header;
        header.playNumber = playNumber(play);
        header.stepCount = stepsOf(play);
        header.showDefense = 1;
        header.name = name(play);
        header.styles[1] = "1";
        header.styles[19] = "2";
        std::string line = buildHeaderLine(header);
        if (chance(0.2))  // older headers end after field 90
            line.erase(line.size() - 3);
        return line;
    }

    std::string stepLine(int play, int step, const std::string& notes)
    {
        StepLineData data;
        data.stepIndex = step;
        data.playNumber = playNumber(play);
        data.stepCaption = std::to_string(step + 1);
        data.name = name(play);
        data.notes = notes;
        for (int i = 0; i < fileTokenCount; ++i) {
            data.x[i] = coordinate(6000);
            data.y[i] = coordinate(5000);
            data.styles[i] = i == 2 && step % 2 ? "1" : "0";
        }
        return buildStepLine(data);
    }

    std::vector<std::string> playLines(int play, std::vector<std::string>& tail)
    {
        std::vector<std::string> lines;
        const long number = playNumber(play);
        for (int step = 0; step < stepsOf(play); ++step) {
            std::string notes = "Step " + std::to_string(step + 1) + ": the wing cuts off the staggered screens, the post seals";
            if (odd())  // notes that look like another play's key
                notes += " then 2:0:" + trimmedNumber(playNumber(play + 1)) + "| again";
            std::string line = stepLine(play, step, notes);
            if (chance(0.05))
                tail.push_back(std::move(line));
            else
                lines.push_back(std::move(line));
        }
        auto headerAt = lines.begin() + (chance(0.1) ? static_cast<long>(lines.size()) : 0);
        lines.insert(headerAt, headerLine(play));
        if (odd()) {  // a second header: it and every later line of the play are dropped
            lines.insert(lines.begin() + static_cast<long>(lines.size() / 2), headerLine(play));
            tail.push_back(stepLine(play, shape_.steps, "after the second header"));
        }
        if (odd())
            tail.push_back("-1:0:" + trimmedNumber(number));  // a header that is only a key
        if (odd())
            lines.push_back(trimmedNumber(shape_.steps + 1) + ":0:" + trimmedNumber(number) + "|9|");  // too short to rename
        if (odd()) {  // a step of a play that has no header and is in no list
            std::string orphan = stepLine(play, 0, "orphan");
            tail.push_back("0:0:99999" + orphan.substr(orphan.find('|')));
        }
        return lines;
    }

    template <typename Put>
    void interleave(const std::vector<std::string>& a, const std::vector<std::string>& b, Put put)
    {
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i < a.size())
                put(a[i]);
            if (i < b.size())
                put(b[i]);
        }
    }

    std::string strayLine()
    {
        static const char* const lines[] = {"|", "", "a line without separators", "2:0:071|1|0|leading zero|",
                                            "-1:0:x|0| 0| 0|not a number|"};
        return lines[std::uniform_int_distribution<int>(0, 4)(random_)];
    }

    std::vector<PlayListEntry> playList()
    {
        std::vector<PlayListEntry> list;
        for (int play = 0; play < shape_.plays; ++play) {
            if (play > 0 && odd())
                continue;  // a play the list no longer holds: its lines are dropped
            std::string listed = odd() ? name(play) + " (renamed)" : name(play);
            list.push_back({playNumber(play), listed, false});
        }
        std::shuffle(list.begin(), list.end(), random_);
        if (shape_.oddRate > 0) {
            list.push_back({playNumber(0), "Listed twice", false});
            list.push_back({123456789, "No lines at all", false});
        }
        return list;
    }

    PlaybookShape shape_;
    std::mt19937 random_;
};

} // namespace velkaro::testing
