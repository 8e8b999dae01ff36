#!/usr/bin/env python3
"""A loopback stand-in for the chat services the assistant speaks to.

Start:  python3 ai_mock_server.py [--host 127.0.0.1]
        The first line on stdout is "PORT <n>" (the port the system chose).
        It serves until its stdin closes or it is killed.

Services (what the real ones send, in their framing):
  POST /api/chat                     Ollama: NDJSON lines, the last {"done": true}
  GET  /api/tags                     Ollama's model list {"models": [{"name": ...}]}
  POST /v1/chat/completions          OpenAI style: SSE "data: {...}", the last "data: [DONE]"
  GET  /v1/models                    {"object": "list", "data": [{"id": ...}]}
  POST /v1/messages                  Anthropic: SSE events, the last "message_stop"
  POST /v1beta/models/<m>:streamGenerateContent?alt=sse
                                     Gemini: SSE "data: {candidates...}", the last with "finishReason"
  GET  /v1beta/models                {"models": [{"name": "models/<m>", "supportedGenerationMethods": [...]}]}
  Streams are sent with chunked transfer encoding, so a cut connection is
  told from a finished reply; other bodies carry a Content-Length.

Control:
  GET  /_log      JSON list of the requests served (control requests not
                  included), oldest first: {"method", "path" (with the
                  query), "headers" ({name: value}, names as sent),
                  "body" (text), "time" (seconds, monotonic clock when it
                  arrived), "ended" (when its reply was sent, cut, or the
                  client left a stalled one; absent before)}.
  POST /_script   Body: a JSON list of behaviours, appended to the queue.
                  Each request takes the first queued behaviour whose
                  "path" (a prefix, optional) fits its path; with none
                  queued it gets the defaults (200, answer "Hello from the
                  mock.", the model list ["mock-model"]).
  POST /_reset    Empties the log and the queue.

Behaviour keys (all optional):
  "path":        only requests whose path starts with this take it
  "status":      HTTP status (default 200); with "body" the reply is that body
  "body":        the reply body as text, sent as is (with "content_type",
                 default application/json)
  "answer":      the answer text of a chat stream
  "delta_chars": characters per stream event (default 4)
  "huge":        an answer of this many characters ("a" repeated), 1000 per event
  "error_event": Anthropic: an error event with this message after the text
  "omit_last":   true: the protocol's last event is left out
  "length_stop": true: the answer ends at the model's length limit, told
                 in each protocol's own words (OpenAI "finish_reason":
                 "length", Anthropic "stop_reason": "max_tokens", Gemini
                 "finishReason": "MAX_TOKENS", Ollama "done_reason": "length")
  "inject":      a list of [i, text]: the text sent as it is before the i-th
                 event the stream would send without it (0 the first, the
                 protocol's own framing events counted)
  "no_final_newline": true: the body's final line feed(s) are left out
  "split":       byte offsets of the body where a new write (and chunk) starts
  "each_event":  true: every event of a stream is a write of its own (so
                 "delay_ms" paces the stream event by event)
  "delay_ms":    sleep before each write
  "cut_after":   after this many body bytes the connection closes unfinished
  "stall_after": after this many body bytes nothing more is sent; the
                 connection stays open until the client goes away
  "models":      the names of a model list reply; for Gemini an entry may
                 be an object, sent as it is
"""

import argparse
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.Lock()
LOG = []
QUEUE = []

DEFAULT_ANSWER = "Hello from the mock."
DEFAULT_MODELS = ["mock-model"]


def take_behaviour(path):
    with LOCK:
        for i, entry in enumerate(QUEUE):
            if path.startswith(entry.get("path", "")):
                return QUEUE.pop(i)
    return {}


def deltas(behaviour):
    if "huge" in behaviour:
        count = int(behaviour["huge"])
        return ["a" * min(1000, count - i) for i in range(0, count, 1000)]
    answer = behaviour.get("answer", DEFAULT_ANSWER)
    step = max(1, int(behaviour.get("delta_chars", 4)))
    return [answer[i:i + step] for i in range(0, len(answer), step)]


def sse(obj, event=None):
    head = "event: %s\n" % event if event else ""
    return head + "data: " + json.dumps(obj, ensure_ascii=False) + "\n\n"


def ollama_stream(behaviour, model):
    lines = [json.dumps({"model": model, "message": {"role": "assistant", "content": d}, "done": False},
                        ensure_ascii=False) + "\n" for d in deltas(behaviour)]
    last = json.dumps({"model": model, "message": {"role": "assistant", "content": ""}, "done": True,
                       "done_reason": "length" if behaviour.get("length_stop") else "stop"}) + "\n"
    return lines, last


def openai_stream(behaviour, model):
    events = [sse({"id": "c1", "object": "chat.completion.chunk", "model": model,
                   "choices": [{"index": 0, "delta": {"content": d}, "finish_reason": None}]})
              for d in deltas(behaviour)]
    events.append(sse({"id": "c1", "object": "chat.completion.chunk", "model": model,
                       "choices": [{"index": 0, "delta": {},
                                    "finish_reason": "length" if behaviour.get("length_stop") else "stop"}]}))
    return events, "data: [DONE]\n\n"


def anthropic_stream(behaviour, model):
    events = [sse({"type": "message_start", "message": {"id": "m1", "model": model, "content": []}},
                  "message_start"),
              sse({"type": "content_block_start", "index": 0, "content_block": {"type": "text", "text": ""}},
                  "content_block_start"),
              ": keep-alive comment\n\n"]
    events += [sse({"type": "content_block_delta", "index": 0, "delta": {"type": "text_delta", "text": d}},
                   "content_block_delta") for d in deltas(behaviour)]
    if "error_event" in behaviour:
        events.append(sse({"type": "error", "error": {"type": "overloaded_error",
                                                      "message": behaviour["error_event"]}}, "error"))
    events.append(sse({"type": "content_block_stop", "index": 0}, "content_block_stop"))
    stop = "max_tokens" if behaviour.get("length_stop") else "end_turn"
    events.append(sse({"type": "message_delta", "delta": {"stop_reason": stop}}, "message_delta"))
    return events, sse({"type": "message_stop"}, "message_stop")


def gemini_stream(behaviour, model):
    events = [sse({"candidates": [{"content": {"role": "model", "parts": [{"text": d}]}, "index": 0}]})
              .replace("\n", "\r\n") for d in deltas(behaviour)]
    reason = "MAX_TOKENS" if behaviour.get("length_stop") else "STOP"
    last = sse({"candidates": [{"content": {"role": "model", "parts": [{"text": ""}]}, "finishReason": reason,
                                "index": 0}], "usageMetadata": {}}).replace("\n", "\r\n")
    return events, last


def model_list(path, behaviour):
    names = behaviour.get("models", DEFAULT_MODELS)
    if path.startswith("/api/tags"):
        return {"models": [{"name": n, "model": n} for n in names]}
    if path.startswith("/v1beta/models"):
        models = []
        for n in names:
            if isinstance(n, dict):
                models.append(n)
            else:
                models.append({"name": "models/" + n, "supportedGenerationMethods": ["generateContent"]})
        return {"models": models}
    return {"object": "list", "data": [{"id": n, "object": "model"} for n in names]}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def control(self, body):
        if self.path == "/_log":
            with LOCK:
                data = json.dumps(LOG, ensure_ascii=False).encode()
            self.send_plain(200, data)
        elif self.path == "/_script":
            entries = json.loads(body or b"[]")
            with LOCK:
                QUEUE.extend(entries)
            self.send_plain(200, b"{}")
        elif self.path == "/_reset":
            with LOCK:
                LOG.clear()
                QUEUE.clear()
            self.send_plain(200, b"{}")
        else:
            self.send_plain(404, b'{"error":"unknown control"}')

    def send_plain(self, status, data, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def serve(self, method):
        body = self.read_body()
        if self.path.startswith("/_"):
            self.control(body)
            return
        entry = {"method": method, "path": self.path, "headers": dict(self.headers.items()),
                 "body": body.decode("utf-8", "replace"), "time": time.monotonic()}
        with LOCK:
            LOG.append(entry)
        try:
            self.answer(method, body)
        finally:
            with LOCK:
                entry["ended"] = time.monotonic()

    def answer(self, method, body):
        behaviour = take_behaviour(self.path)
        status = int(behaviour.get("status", 200))
        if "body" in behaviour or status >= 400:
            data = behaviour.get("body", '{"error":{"message":"mock error %d"}}' % status).encode()
            self.send_body(status, data, behaviour.get("content_type", "application/json"), False, behaviour)
            return
        path = self.path.split("?")[0]
        try:
            request = json.loads(body) if body else {}
        except ValueError:
            request = {}
        model = request.get("model", "") if isinstance(request, dict) else ""
        if method == "GET" and path in ("/api/tags", "/v1/models", "/v1beta/models"):
            data = json.dumps(model_list(path, behaviour)).encode()
            self.send_body(200, data, "application/json", False, behaviour)
            return
        if path == "/api/chat":
            parts, last = ollama_stream(behaviour, model)
            content_type = "application/x-ndjson"
        elif path == "/v1/chat/completions":
            parts, last = openai_stream(behaviour, model)
            content_type = "text/event-stream"
        elif path == "/v1/messages":
            parts, last = anthropic_stream(behaviour, model)
            content_type = "text/event-stream"
        elif path.startswith("/v1beta/models/") and path.endswith(":streamGenerateContent"):
            parts, last = gemini_stream(behaviour, path.split("/")[-1].split(":")[0])
            content_type = "text/event-stream"
        else:
            self.send_plain(404, b'{"error":{"message":"no such path"}}')
            return
        if not behaviour.get("omit_last"):
            parts.append(last)
        for index, text in sorted(behaviour.get("inject", []), key=lambda entry: entry[0], reverse=True):
            parts.insert(int(index), text)
        encoded = [part.encode() for part in parts]
        if behaviour.get("each_event"):
            offsets, at = [], 0
            for part in encoded[:-1]:
                at += len(part)
                offsets.append(at)
            behaviour["split"] = offsets
        data = b"".join(encoded)
        if behaviour.get("no_final_newline"):
            data = data.rstrip(b"\r\n")
        self.send_body(200, data, content_type, True, behaviour)

    def send_body(self, status, data, content_type, chunked, behaviour):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True
        limit = len(data)
        ending = "whole"
        if "cut_after" in behaviour:
            limit, ending = min(limit, int(behaviour["cut_after"])), "cut"
        if "stall_after" in behaviour:
            limit, ending = min(limit, int(behaviour["stall_after"])), "stall"
        offsets = sorted(o for o in behaviour.get("split", []) if 0 < o < limit)
        bounds = [0] + offsets + [limit]
        delay = float(behaviour.get("delay_ms", 0)) / 1000.0
        try:
            for start, end in zip(bounds, bounds[1:]):
                if delay:
                    time.sleep(delay)
                piece = data[start:end]
                if chunked:
                    piece = b"%x\r\n" % len(piece) + piece + b"\r\n"
                self.wfile.write(piece)
                self.wfile.flush()
            if ending == "whole" and chunked:
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            elif ending == "stall":
                # Held open until the client leaves (a read of 0 bytes).
                self.connection.settimeout(600)
                while self.connection.recv(1024):
                    pass
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    server = ThreadingHTTPServer((args.host, 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends with its parent: stdin closes when the test process goes.
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass
    server.shutdown()


if __name__ == "__main__":
    main()
