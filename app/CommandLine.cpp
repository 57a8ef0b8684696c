/*
 * Turns the argument words into a Request, and a Request into the texts and exit status to reply
 * with, without printing anything itself. Parse walks the words once and returns at the first one
 * that settles the outcome; file names are only collected on the way and judged after the loop.
 * ReplyTo then maps the action to a Reply, whose texts come from Usage, Version, Unwritten and the
 * error that Refused composed.
 */
#include "app/CommandLine.h"

#include <utility>

namespace command_line {

namespace {

constexpr std::string_view Program = "tiveron-viewer";

Request Refused(std::string error) {
  return {Request::Action::Refuse, {}, std::string(Program) + ": " + std::move(error)};
}

std::string Unwritten(std::string_view what) {
  return std::string(Program) + ": не удалось вывести " + std::string(what) +
         ": ошибка записи в стандартный вывод\n";
}

std::string Quoted(std::string_view text) {
  return "«" + std::string(text) + "»";
}

}  // namespace

Request Parse(const std::vector<std::string_view>& arguments) {
  std::vector<std::string_view> files;
  // Cleared by the first "--", after which each word falls through to `files`: `-- --help` opens a
  // file named "--help", and a second "--" is a file name as well.
  bool options = true;
  for (std::string_view argument : arguments) {
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "--help" || argument == "-h")) {
      return {Request::Action::Help, {}, {}};
    } else if (options && argument == "--version") {
      return {Request::Action::Version, {}, {}};
    } else if (options && argument == "-") {
      // Tested before the general "-" case below, which would report it as an unknown option.
      return Refused(
          "базу нельзя прочитать со стандартного ввода; файл с именем «-» открывается "
          "как «./-» или «-- -»");
    } else if (options && !argument.empty() && argument.front() == '-') {
      // An empty argument has no front() to look at, so it goes to `files` and is refused after
      // the loop.
      return Refused("неизвестный параметр " + Quoted(argument));
    } else {
      files.push_back(argument);
    }
  }
  // Judged only after the loop, so that `a.db b.db --help` still gives the help.
  if (files.size() > 1) {
    return Refused("лишний файл " + Quoted(files[1]) + ": открыть можно только один");
  }
  if (files.empty()) {
    return {};
  }
  // An empty `file` in a Run request means that no file was named, so an empty name given by the
  // user has to be stopped here.
  if (files.front().empty()) {
    return Refused("пустое имя файла");
  }
  return {Request::Action::Run, std::string(files.front()), {}};
}

std::string Usage() {
  return "Использование: tiveron-viewer [ПАРАМЕТР]... [--] [ФАЙЛ]\n"
         "Показывает вопросы базы викторины «Тиверон»; с именем ФАЙЛА сразу открывает\n"
         "эту базу, как если бы её выбрали по F2.\n"
         "\n"
         "Параметры:\n"
         "  -h, --help     показать эту справку и выйти\n"
         "      --version  показать название и версию программы и выйти\n"
         "  --             конец параметров: следующее слово — имя файла, даже если\n"
         "                 оно начинается с «-»\n"
         "\n"
         "Код завершения: 0, когда программа закрыта из её окна или вывела справку\n"
         "или версию; 1, когда нет дисплея для окон или справку или версию не удалось\n"
         "вывести; 2 при ошибке в командной строке.\n";
}

std::string Version() {
  return std::string(Program) + " (Просмотр вопросов \"Тиверон\") " VIEWER_VERSION "\n";
}

Reply ReplyTo(const Request& request) {
  switch (request.action) {
    case Request::Action::Help:
      return {Usage(), {}, 0, Unwritten("справку")};
    case Request::Action::Version:
      return {Version(), {}, 0, Unwritten("версию")};
    case Request::Action::Refuse:
      // The error has no line end of its own; the usage follows it on standard error, and `out`
      // stays empty.
      return {{}, request.error + "\n" + Usage(), 2};
    case Request::Action::Run:
      break;
  }
  return {};
}

}  // namespace command_line
