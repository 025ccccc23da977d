// Writes a generated playbook for the whole-process benchmark (bench/whole_process.sh):
//   velkaro_write_playbook PATH PLAYS [--steps N] [--long-play STEPS] [--shuffled]
// --long-play gives the middle play STEPS steps; --shuffled moves every header to the top
// in random order, so that the play list lists the plays in another order than their lines.

#include "../playbook_generator.h"

#include "platform/text_file.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rewrites `from` into `to` with the header lines, shuffled, right below the title.
void shuffleHeaders(const std::string& from, const std::string& to)
{
    std::vector<std::string> headers;
    std::string line;
    {
        velkaro::LineReader reader(from);
        bool title = true;
        while (reader.readLine(line))
            if (!std::exchange(title, false) && line.starts_with("-1"))
                headers.push_back(line);
    }
    std::shuffle(headers.begin(), headers.end(), std::mt19937(7));
    velkaro::LineReader reader(from);
    velkaro::LineWriter out(to);
    bool title = true;
    while (reader.readLine(line)) {
        if (std::exchange(title, false)) {
            out.writeLine(line);
            for (const std::string& header : headers)
                out.writeLine(header);
        } else if (!line.starts_with("-1")) {
            out.writeLine(line);
        }
    }
    out.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::cerr << "usage: velkaro_write_playbook PATH PLAYS [--steps N] [--long-play STEPS] [--shuffled]\n";
        return 2;
    }
    const std::string path = argv[1];
    velkaro::testing::PlaybookShape shape;
    shape.plays = std::stoi(argv[2]);
    bool shuffled = false;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--shuffled")
            shuffled = true;
        else if (option == "--steps" && i + 1 < argc)
            shape.steps = std::stoi(argv[++i]);
        else if (option == "--long-play" && i + 1 < argc)
            shape.longPlaySteps = std::stoi(argv[++i]);
        else {
            std::cerr << "velkaro_write_playbook: unknown option " << option << "\n";
            return 2;
        }
    }
    try {
        if (!shuffled) {
            velkaro::testing::PlaybookGenerator(shape).write(path);
            return 0;
        }
        const std::string grouped = path + ".grouped";
        velkaro::testing::PlaybookGenerator(shape).write(grouped);
        shuffleHeaders(grouped, path);
        std::remove(grouped.c_str());
    } catch (const std::exception& e) {
        std::cerr << "velkaro_write_playbook: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
