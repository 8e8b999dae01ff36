#pragma once
// One task on Qt's global pool whose result is handed back on the
// receiver's thread, the pattern of the voice pack's disk work.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>

// Runs `work` on the global pool and hands its result to `done` on the
// receiver's thread, unless the receiver is gone by then (the watcher is
// its child). The future tells when the task has ended.
template <class Result, class Work, class Done>
QFuture<Result> runOnPool(QObject* receiver, Work work, Done done) {
  auto promise = std::make_shared<QPromise<Result>>();
  auto* watcher = new QFutureWatcher<Result>(receiver);
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done] {
    watcher->deleteLater();
    const QFuture<Result> future = watcher->future();
    done(future.resultCount() > 0 ? future.result() : Result{});
  });
  const QFuture<Result> future = promise->future();
  watcher->setFuture(future);
  promise->start();
  QThreadPool::globalInstance()->start([promise, work] {
    promise->addResult(work());
    promise->finish();
  });
  return future;
}
